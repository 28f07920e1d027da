#pragma once

#include <QByteArray>

namespace qern {

// Standard Base64 (RFC 4648, "=" padding) with CR LF after every 76 output
// characters, none after the last line.
QByteArray BytesToBase64(const QByteArray& data);
// Standard Base64 decoding; line breaks (and other blanks) are ignored.
QByteArray Base64ToBytes(const QByteArray& text);

} // namespace qern
