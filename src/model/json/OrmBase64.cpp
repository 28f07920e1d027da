/*
 * Encodes bytes into text and decodes them back, six bits per character, with one alphabet string
 * serving both directions.
 */
#include "model/json/OrmBase64.h"

#include <array>

namespace {
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";

const std::array<int, 128>& DecodeTable()
{
    static const std::array<int, 128> table = [] {
        std::array<int, 128> t{};
        // -1 marks characters outside the alphabet; 0 cannot, because it is the value of the
        // character '0'.
        t.fill(-1);
        for (int i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(kAlphabet[i])] = i;
        return t;
    }();
    return table;
}
} // namespace

QString OrmBase64Encode(const QByteArray& data)
{
    QString out;
    // Rounds up to whole groups of four: 1 byte gives 4 characters, 4 bytes give 8.
    out.reserve((data.size() + 2) / 3 * 4);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    qsizetype i = 0;
    for (; i + 2 < n; i += 3) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += QLatin1Char(kAlphabet[(v >> 18) & 63]);
        out += QLatin1Char(kAlphabet[(v >> 12) & 63]);
        out += QLatin1Char(kAlphabet[(v >> 6) & 63]);
        out += QLatin1Char(kAlphabet[v & 63]);
    }
    // One leftover byte fills two characters. 0xFF splits into 63 and 48, which gives "/m==".
    if (n - i == 1) {
        const unsigned v = bytes[i] << 16;
        out += QLatin1Char(kAlphabet[(v >> 18) & 63]);
        out += QLatin1Char(kAlphabet[(v >> 12) & 63]);
        out += QLatin1String("==");
    } else if (n - i == 2) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += QLatin1Char(kAlphabet[(v >> 18) & 63]);
        out += QLatin1Char(kAlphabet[(v >> 12) & 63]);
        out += QLatin1Char(kAlphabet[(v >> 6) & 63]);
        out += QLatin1Char('=');
    }
    return out;
}

QByteArray OrmBase64Decode(const QString& text)
{
    const auto& table = DecodeTable();
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const int v = u < 128 ? table[u] : -1;
        if (v < 0)
            break;
        buffer = (buffer << 6) | unsigned(v);
        bits += 6;
        // A byte is taken as soon as eight bits are there. "/m" collects 12 bits, 0xFF0; shifting
        // right by 4 gives 0xFF, and the four padding bits left over are dropped.
        if (bits >= 8) {
            bits -= 8;
            out += char((buffer >> bits) & 0xFF);
        }
    }
    return out;
}
