#include "platform/json/JsonText.h"

#include "platform/FloatChars.h"
#include "platform/TextFormats.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace qern::json {

namespace {

void AppendEscaped(QString& out, const QString& text)
{
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '/': out += QLatin1String("\\/"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QLatin1String("\\u")
                    + QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper();
            else
                out += c;
        }
    }
}

// Exactly ", \, / and the control characters are escaped.
inline bool NeedsEscape(unsigned c) { return c < 0x20 || c == '"' || c == '\\' || c == '/'; }

void AppendEscape(std::string& out, unsigned char c)
{
    static const char hex[] = "0123456789ABCDEF";
    switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '/': out += "\\/"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default: {
        const char unicode[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        out.append(unicode, sizeof unicode);
    }
    }
}

// The writer appends UTF-8 to one growing buffer (the DOM's strings are UTF-8
// already) and converts to a QString once at the end. Only ASCII bytes are
// ever escaped, so multi-byte sequences pass through untouched.
void AppendEscapedUtf8(std::string& out, std::string_view text)
{
    std::size_t run = 0; // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!NeedsEscape(c))
            continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        AppendEscape(out, c);
    }
    out.append(text.data() + run, text.size() - run);
}

// A member name as written: quoted, escaped, and the colon.
void AppendKey(std::string& out, std::string_view utf8Name)
{
    out += '"';
    AppendEscapedUtf8(out, utf8Name);
    out += "\":";
}

// Escapes text straight from UTF-16 when it is all ASCII (the usual case; its
// UTF-8 is then the same bytes). Returns false, having written nothing, when
// any character is not ASCII: the caller converts such text the general way.
bool AppendEscapedAscii(std::string& out, const QString& text)
{
    const std::size_t start = out.size();
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    const std::size_t size = std::size_t(text.size());
    // Copied in place while nothing needs escaping.
    out.resize(start + size);
    char* dst = out.data() + start;
    std::size_t i = 0;
    for (; i < size; ++i) {
        const char16_t c = chars[i];
        if (c >= 0x80 || NeedsEscape(c))
            break;
        dst[i] = char(c);
    }
    if (i == size)
        return true;
    out.resize(start + i);
    for (; i < size; ++i) {
        const char16_t c = chars[i];
        if (c >= 0x80) {
            out.resize(start);
            return false;
        }
        if (NeedsEscape(c))
            AppendEscape(out, static_cast<unsigned char>(c));
        else
            out += char(c);
    }
    return true;
}

void AppendFloat(std::string& out, double v)
{
    char buffer[kFloatToCharsSize];
    out.append(buffer, FloatToChars(v, buffer));
}

void AppendDouble(std::string& out, double v, const WriteOptions& options)
{
    if (std::isfinite(v)) {
        AppendFloat(out, v);
        return;
    }
    switch (options.nonFinite) {
    case NonFiniteForm::Null: out += "null"; break;
    case NonFiniteForm::Text: AppendFloat(out, v); break;
    case NonFiniteForm::QuotedText:
        out += '"';
        AppendFloat(out, v);
        out += '"';
        break;
    case NonFiniteForm::Sentinel:
        AppendFloat(out, (std::isinf(v) && v < 0) ? -kNonFiniteSentinel : kNonFiniteSentinel);
        break;
    }
}

template <typename Integer>
void AppendInteger(std::string& out, Integer v)
{
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

void Write(std::string& out, const Json& v, const WriteOptions& options)
{
    switch (v.type()) {
    case Json::value_t::null: out += "null"; break;
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
    case Json::value_t::number_integer: AppendInteger(out, v.get<std::int64_t>()); break;
    case Json::value_t::number_unsigned: AppendInteger(out, v.get<std::uint64_t>()); break;
    case Json::value_t::number_float: AppendDouble(out, v.get<double>(), options); break;
    case Json::value_t::string:
        out += '"';
        AppendEscapedUtf8(out, v.get_ref<const std::string&>());
        out += '"';
        break;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& item : v) {
            if (!first)
                out += ',';
            first = false;
            Write(out, item, options);
        }
        out += ']';
        break;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first)
                out += ',';
            first = false;
            out += '"';
            AppendEscapedUtf8(out, it.key());
            out += "\":";
            Write(out, it.value(), options);
        }
        out += '}';
        break;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded: out += "null"; break;
    }
}

// The output buffer the thread's last writer left, so that small texts
// written one after another do not each grow a buffer of their own. A buffer
// past kKeptOutput (a document's text) is freed with its writer: kept, it
// would hold the document's size for the rest of the run; freed, it stays in
// the heap (LargeBlocks.h) for the next large text.
constexpr std::size_t kKeptOutput = 4u << 20;
thread_local std::string spareOutput;

} // namespace

TextWriter::TextWriter(const WriteOptions& options, std::size_t reserve) : m_options(options)
{
    // A writer inside another (a field written through a text of its own)
    // finds no spare and starts its own buffer.
    m_out.swap(spareOutput);
    m_out.clear();
    m_out.reserve(reserve);
}

TextWriter::~TextWriter()
{
    if (m_out.capacity() <= kKeptOutput && m_out.capacity() > spareOutput.capacity())
        m_out.swap(spareOutput);
}

void TextWriter::Separate()
{
    if (m_needComma)
        m_out += ',';
}

void TextWriter::BeginObject()
{
    Separate();
    m_out += '{';
    m_needComma = false;
}

void TextWriter::EndObject()
{
    m_out += '}';
    m_needComma = true;
}

void TextWriter::BeginArray()
{
    Separate();
    m_out += '[';
    m_needComma = false;
}

void TextWriter::EndArray()
{
    m_out += ']';
    m_needComma = true;
}

std::string TextWriter::KeyText(std::string_view utf8Name)
{
    std::string text;
    AppendKey(text, utf8Name);
    return text;
}

void TextWriter::Key(std::string_view utf8Name)
{
    Separate();
    AppendKey(m_out, utf8Name);
    m_needComma = false;
}

void TextWriter::RawKey(std::string_view keyText)
{
    Separate();
    m_out += keyText;
    m_needComma = false;
}

void TextWriter::Null()
{
    Separate();
    m_out += "null";
    m_needComma = true;
}

void TextWriter::Bool(bool v)
{
    Separate();
    m_out += v ? "true" : "false";
    m_needComma = true;
}

void TextWriter::Integer(std::int64_t v)
{
    Separate();
    AppendInteger(m_out, v);
    m_needComma = true;
}

void TextWriter::Double(double v)
{
    Separate();
    AppendDouble(m_out, v, m_options);
    m_needComma = true;
}

void TextWriter::String(std::string_view utf8)
{
    Separate();
    m_out += '"';
    AppendEscapedUtf8(m_out, utf8);
    m_out += '"';
    m_needComma = true;
}

void TextWriter::String(const QString& text)
{
    Separate();
    m_out += '"';
    if (!AppendEscapedAscii(m_out, text))
        AppendEscapedUtf8(m_out, text.toStdString());
    m_out += '"';
    m_needComma = true;
}

void TextWriter::Value(const Json& v)
{
    Separate();
    Write(m_out, v, m_options);
    m_needComma = true;
}

QString TextWriter::ToQString() const { return QString::fromUtf8(m_out.data(), qsizetype(m_out.size())); }

QByteArray TextWriter::TakeUtf8()
{
    QByteArray bytes(m_out.data(), qsizetype(m_out.size()));
    m_out.clear();
    m_needComma = false;
    return bytes;
}

QString WriteJson(const Json& value, const WriteOptions& options)
{
    TextWriter writer(options);
    writer.Value(value);
    return writer.ToQString();
}

QString EscapeJsonString(const QString& text)
{
    QString out;
    AppendEscaped(out, text);
    return out;
}

bool IsEmptyDocumentText(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
}

} // namespace qern::json
