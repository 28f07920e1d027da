#pragma once

// The JSON text rules shared by every document and the entity format:
// nlohmann::ordered_json is the DOM (member order as inserted), this unit
// writes the exact text and parses with a nesting limit.
//
// The writer produces the exact text (member order, escapes, number forms;
// Base64 with its line breaks comes from platform/Base64.h); each thread
// keeps the writer's output buffer from one small text to the next.

#include "platform/Exception.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace qern::json {

using Json = nlohmann::ordered_json;

// Text that is not JSON, or nested deeper than the limit.
class EJsonParseError : public qern::Exception {
public:
    using Exception::Exception;
};

// How a non-finite double is written: JSON null (the default, keeps the text
// valid JSON), the number's own text ("NAN", "INF", "-INF") for consumers
// that expect it, or the stored results' stand-in number (kNonFiniteSentinel,
// negated for negative infinity).
enum class NonFiniteForm { Null, Text, QuotedText, Sentinel };

constexpr double kNonFiniteSentinel = 999999999;

struct WriteOptions {
    NonFiniteForm nonFinite = NonFiniteForm::Null;
};

// Compact text: no white space between tokens. Inside strings exactly ", \, /,
// backspace, form feed, LF, CR and tab use their short escapes; other control
// characters are written as \u00XX; everything else as it is. Doubles in the
// general 15-digit form, integers as integers.
QString WriteJson(const Json& value, const WriteOptions& options = {});
// The string escaping alone (without the surrounding quotes).
QString EscapeJsonString(const QString& text);

// Writes the same compact text as WriteJson token by token, straight into one
// UTF-8 buffer, for writers that walk their own data and need no DOM. Commas
// are placed by the writer: a value or key that follows another value in the
// same container gets one. The buffer is the one the thread's last writer
// left, when there is one.
class TextWriter {
public:
    explicit TextWriter(const WriteOptions& options = {}, std::size_t reserve = 4096);
    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // A member name, escaped here.
    void Key(std::string_view utf8Name);
    // A member name already in its written form ("\"name\":", see KeyText).
    void RawKey(std::string_view keyText);
    static std::string KeyText(std::string_view utf8Name);

    void Null();
    void Bool(bool v);
    void Integer(std::int64_t v);
    void Double(double v);
    void String(std::string_view utf8);
    void String(const QString& text);
    void Value(const Json& v);

    // The text so far, converted once.
    QString ToQString() const;
    // The UTF-8 bytes; the writer is empty after.
    QByteArray TakeUtf8();

private:
    void Separate();

    std::string m_out;
    WriteOptions m_options;
    bool m_needComma = false;
};

constexpr int kDefaultMaxDepth = 256;
// Parses text; raises EJsonParseError on malformed text or nesting deeper
// than maxDepth.
Json ParseJson(const QString& text, int maxDepth = kDefaultMaxDepth);
// As ParseJson, and raises EJsonParseError when the text's top-level value is
// not an object (an array, a number, a string, null): a document is an object.
Json ParseJsonObject(const QString& text, int maxDepth = kDefaultMaxDepth);
// "", blanks and "null" in any case count as no document.
bool IsEmptyDocumentText(const QString& text);

// Conversions between the DOM's UTF-8 strings and QString.
inline QString ToQString(const Json& v) { return QString::fromStdString(v.get<std::string>()); }
inline Json FromQString(const QString& s) { return Json(s.toStdString()); }

} // namespace qern::json
