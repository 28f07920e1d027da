#pragma once

#include <QByteArray>
#include <QString>

namespace qern {

// Standard Base64 (RFC 4648, "=" padding) with CR LF after every 76 output
// characters, none after the last line.
QByteArray BytesToBase64(const QByteArray& data);
// Standard Base64 decoding; line breaks (and other blanks) are ignored.
QByteArray Base64ToBytes(const QByteArray& text);
// Strict standard Base64 decoding for data from outside: CR and LF are
// ignored, anything else that is not Base64 (a bad character, a missing
// padding, text past the padding) raises EConvertError with the text
// "<what> is not valid Base64".
QByteArray StrictBase64ToBytes(const QString& text, const QString& what = QStringLiteral("Data"));

} // namespace qern
