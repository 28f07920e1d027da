/*
 * Encodes bytes to line-wrapped Base64 and decodes it back, leniently or strictly.
 */
#include "platform/Base64.h"

#include "platform/Exception.h"

namespace qern {

QByteArray BytesToBase64(const QByteArray& data)
{
    const QByteArray plain = data.toBase64();
    QByteArray out;
    // Room for the breaks too: 100 bytes give 136 characters and one CR LF, 138 in all.
    out.reserve(plain.size() + plain.size() / 76 * 2);
    for (qsizetype i = 0; i < plain.size(); i += 76) {
        if (i > 0)
            out += "\r\n";
        out += plain.mid(i, 76);
    }
    return out;
}

QByteArray Base64ToBytes(const QByteArray& text)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            compact += c;
    return QByteArray::fromBase64(compact);
}

QByteArray StrictBase64ToBytes(const QString& text, const QString& what)
{
    // Characters outside Latin-1 become "?", which the strict decoder refuses.
    QByteArray compact = text.toLatin1();
    compact.replace("\r", "").replace("\n", "");
    const auto result = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    // The length test catches missing padding: "QQ" is refused, "QQ==" passes.
    if (!result || compact.size() % 4 != 0)
        throw EConvertError(what + QStringLiteral(" is not valid Base64"));
    return *result;
}

} // namespace qern
