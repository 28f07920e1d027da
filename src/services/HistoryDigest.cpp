/*
 * Reduces a history text to its object state and the id and state of each stage, without building
 * the whole document when that can be avoided. ReadDigest first settles empty texts, then tries
 * Scanner, a single forward pass that gives up on anything outside a plain subset of JSON. Giving
 * up is not an error: the text then goes to the full document reader, whose result is copied into
 * the same digest. The scanner may therefore refuse too much, but must not accept a text that it
 * would read differently from the reader.
 */
#include "services/HistoryDigest.h"

#include "model/documents/JSONModelHistory.h"
#include "platform/json/JsonText.h"

namespace qern::services {

namespace {

constexpr int kMaxDepth = 200; // deeper texts go to the reader, which has its own limit

// The position in names serves as the enumerator's number. It is later compared with
// int(enumerator), so the names must stand in value order, starting from 0.
int OrdinalOf(const qern::rtti::EnumInfo& info, QStringView name)
{
    for (int i = 0; i < info.names.size(); ++i)
        if (info.names.at(i) == name)
            return i;
    return -1;
}

// A strict JSON scanner over UTF-16 text that keeps only the digest's
// members. Every method answers false when the text leaves the plain form.
class Scanner {
public:
    // The text is viewed and the digest is referenced, not copied, so both must outlive the
    // scanner.
    Scanner(QStringView text, const qern::rtti::EnumInfo& stageStates, THistoryDigest& digest)
        : m_text(text), m_stageStates(stageStates), m_digest(digest)
    { }

    // Succeeds only if one object fills the whole text apart from surrounding blanks; anything
    // after the closing brace makes it fail. The digest may be partly filled by then, so it counts
    // only when the answer is true.
    bool Run()
    {
        SkipBlanks();
        if (!Peek(u'{') || !TopObject())
            return false;
        SkipBlanks();
        return m_pos == m_text.size();
    }

private:
    bool Peek(char16_t c) const { return m_pos < m_text.size() && m_text[m_pos] == c; }

    void SkipBlanks()
    {
        while (m_pos < m_text.size()) {
            const char16_t c = m_text[m_pos].unicode();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                return;
            ++m_pos;
        }
    }

    // A string at m_pos; its content (between the quotes) when it has no escapes.
    bool String(QStringView& content, bool& escaped)
    {
        if (!Peek(u'"'))
            return false;
        const qsizetype start = ++m_pos;
        escaped = false;
        const QChar* data = m_text.data();
        const qsizetype size = m_text.size();
        while (m_pos < size) {
            const char16_t c = data[m_pos].unicode();
            // Most characters are plain: one test for them.
            if (c > u'\\' && (c < 0xD800 || c > 0xDFFF)) {
                ++m_pos;
                continue;
            }
            if (c == u'"') {
                // The view is the raw text. With escaped set it still holds the backslashes, so it
                // must not be compared with a name.
                content = m_text.mid(start, m_pos - start);
                ++m_pos;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == u'\\') {
                escaped = true;
                if (++m_pos >= m_text.size())
                    return false;
                const char16_t e = m_text[m_pos].unicode();
                if (e == u'u') {
                    if (m_pos + 4 >= m_text.size())
                        return false;
                    unsigned code = 0;
                    for (int k = 1; k <= 4; ++k) {
                        const char16_t h = m_text[m_pos + k].unicode();
                        int digit;
                        if (h >= u'0' && h <= u'9')
                            digit = h - u'0';
                        else if (h >= u'a' && h <= u'f')
                            digit = h - u'a' + 10;
                        else if (h >= u'A' && h <= u'F')
                            digit = h - u'A' + 10;
                        else
                            return false;
                        code = code * 16 + unsigned(digit);
                    }
                    if (code >= 0xD800 && code <= 0xDFFF)
                        return false; // surrogate pairs: left to the reader
                    m_pos += 4;
                } else if (e != u'"' && e != u'\\' && e != u'/' && e != u'b' && e != u'f' && e != u'n' && e != u'r'
                           && e != u't') {
                    return false;
                }
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                return false; // the reader converts to UTF-8 first
            }
            ++m_pos;
        }
        return false;
    }

    // A number without exponent; integer holds its value when it is a small
    // integer (no fraction, at most 9 digits).
    bool Number(bool& isSmallInteger, int& integer)
    {
        const qsizetype start = m_pos;
        bool negative = false;
        if (Peek(u'-')) {
            negative = true;
            ++m_pos;
        }
        const qsizetype digitsStart = m_pos;
        long long value = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9') {
            // Taking in at most ten digits keeps value from overflowing however long the number
            // is. The rest are still stepped over and counted, which makes isSmallInteger false.
            if (m_pos - digitsStart < 10)
                value = value * 10 + (m_text[m_pos].unicode() - u'0');
            ++m_pos;
        }
        const qsizetype digits = m_pos - digitsStart;
        // Needs at least one digit and refuses leading zeros: 0 and -12 pass, 007 and a lone minus
        // do not.
        if (digits == 0 || (digits > 1 && m_text[digitsStart] == u'0'))
            return false;
        // Nine digits reach at most 999999999, which fits an int. For longer numbers integer is
        // meaningless, so callers must look at isSmallInteger first.
        isSmallInteger = digits <= 9;
        if (Peek(u'.')) {
            isSmallInteger = false;
            ++m_pos;
            const qsizetype fractionStart = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9')
                ++m_pos;
            if (m_pos == fractionStart)
                return false;
        }
        if (Peek(u'e') || Peek(u'E'))
            return false; // exponents: left to the reader
        integer = int(negative ? -value : value);
        return m_pos > start;
    }

    bool Literal(QStringView word)
    {
        if (m_text.mid(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    // Checks and steps over a value the digest does not keep. Each nested level adds one to depth,
    // so the limit also bounds the recursion. A character that starts no known value ends up in
    // Number, which fails for want of a digit.
    bool AnyValue(int depth)
    {
        if (depth > kMaxDepth || m_pos >= m_text.size())
            return false;
        switch (m_text[m_pos].unicode()) {
        case u'{': return Members(depth, [&](QStringView, bool) { return AnyValue(depth + 1); });
        case u'[': return Elements(depth, [&] { return AnyValue(depth + 1); });
        case u'"': {
            QStringView content;
            bool escaped;
            return String(content, escaped);
        }
        case u't': return Literal(u"true");
        case u'f': return Literal(u"false");
        case u'n': return Literal(u"null");
        default: {
            bool small;
            int value;
            return Number(small, value);
        }
        }
    }

    // An object at m_pos; member(key, keyEscaped) parses each value.
    template <typename Member>
    bool Members(int depth, Member&& member)
    {
        if (depth > kMaxDepth)
            return false;
        // Steps over the brace without testing it, so the caller must have seen it already.
        ++m_pos; // '{'
        SkipBlanks();
        if (Peek(u'}')) {
            ++m_pos;
            return true;
        }
        for (;;) {
            QStringView key;
            bool escaped;
            if (!String(key, escaped))
                return false;
            SkipBlanks();
            if (!Peek(u':'))
                return false;
            ++m_pos;
            SkipBlanks();
            if (!member(key, escaped))
                return false;
            SkipBlanks();
            // After a comma the loop demands another key, so a trailing comma fails at String.
            if (Peek(u',')) {
                ++m_pos;
                SkipBlanks();
                continue;
            }
            if (Peek(u'}')) {
                ++m_pos;
                return true;
            }
            return false;
        }
    }

    template <typename Element>
    bool Elements(int depth, Element&& element)
    {
        if (depth > kMaxDepth)
            return false;
        ++m_pos; // '['
        SkipBlanks();
        if (Peek(u']')) {
            ++m_pos;
            return true;
        }
        for (;;) {
            // The element parser must consume a value. In [1,] it meets the closing bracket
            // instead and fails, which rules out trailing commas here too.
            if (m_pos >= m_text.size() || !element())
                return false;
            SkipBlanks();
            if (Peek(u',')) {
                ++m_pos;
                SkipBlanks();
                continue;
            }
            if (Peek(u']')) {
                ++m_pos;
                return true;
            }
            return false;
        }
    }

    // A plain (unescaped) string naming a member of info; an unknown name keeps fallback.
    bool EnumValue(const qern::rtti::EnumInfo& info, int& ordinal)
    {
        QStringView name;
        bool escaped;
        // An escaped name could spell a known one, so it is refused rather than taken for unknown.
        // A value that is not a string, such as null, also fails and goes to the reader.
        if (!String(name, escaped) || escaped)
            return false;
        if (const int found = OrdinalOf(info, name); found >= 0)
            ordinal = found;
        return true;
    }

    bool TopObject()
    {
        static const qern::rtti::EnumInfo& objectStates = EnumInfoFor(JSONModel_AreaItemObjectState{});
        bool seenState = false;
        bool seenStages = false;
        return Members(1, [&](QStringView key, bool escaped) {
            if (escaped)
                return false; // could spell one of ours
            if (key == u"itemState") {
                // A repeated key is refused, so the scanner need not decide which of the two
                // values counts.
                if (seenState)
                    return false;
                seenState = true;
                return EnumValue(objectStates, m_digest.itemState);
            }
            if (key == u"stages") {
                if (seenStages || !Peek(u'['))
                    return false;
                seenStages = true;
                // Objects become stages; other elements are only checked and leave no entry. The
                // depths follow the nesting: array 2, stage object 3, its values 4.
                return Elements(2, [&] { return Peek(u'{') ? Stage() : AnyValue(3); });
            }
            return AnyValue(2);
        });
    }

    bool Stage()
    {
        THistoryStageDigest stage;
        bool seenID = false;
        bool seenState = false;
        const bool ok = Members(3, [&](QStringView key, bool escaped) {
            if (escaped)
                return false;
            if (key == u"stageID") {
                bool small = false;
                // Fractions such as 2.0 and numbers of ten or more digits are refused here, as is
                // a second stageID.
                if (seenID || !Number(small, stage.stageID) || !small)
                    return false;
                seenID = true;
                return true;
            }
            if (key == u"state") {
                if (seenState)
                    return false;
                seenState = true;
                return EnumValue(m_stageStates, stage.state);
            }
            return AnyValue(4);
        });
        // Added only once the whole object has parsed, so a broken stage leaves no entry. A member
        // that is absent keeps the default of THistoryStageDigest.
        if (ok)
            m_digest.stages.push_back(stage);
        return ok;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    const qern::rtti::EnumInfo& m_stageStates;
    THistoryDigest& m_digest;
};

template <typename Document>
THistoryDigest FromDocument(const QString& text)
{
    // The slow path: the full document is built and the same few values are copied, with
    // enumerators as plain numbers to match the scanner.
    const auto document = Document::FromString(text);
    THistoryDigest digest;
    digest.itemState = int(document->ItemState);
    for (const auto& stage : document->Stages)
        digest.stages.push_back(THistoryStageDigest{stage->StageID, int(stage->State)});
    return digest;
}

// Whether the text may be an empty document ("", blanks, "null"); a text
// whose first non-blank character opens an object is not.
bool MayBeEmptyDocument(const QString& text)
{
    // A cheap test before the real one: for a text that starts with a brace it stops at the first
    // non-blank character and spares the call to IsEmptyDocumentText.
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        return c != u'{';
    }
    return true;
}

template <typename Document, typename StageState>
THistoryDigest ReadDigest(const QString& text)
{
    THistoryDigest digest;
    if (MayBeEmptyDocument(text) && qern::json::IsEmptyDocumentText(text))
        return digest;
    // Each failed scan costs a full parse on top, but the digest returned then comes from the
    // document alone, not from what the scanner had gathered.
    if (ScanHistoryDigest(text, EnumInfoFor(StageState{}), digest))
        return digest;
    return FromDocument<Document>(text);
}

} // namespace

bool ScanHistoryDigest(QStringView text, const qern::rtti::EnumInfo& stageStates, THistoryDigest& digest)
{
    // Resets the digest, so a reused one carries no stages over from an earlier text.
    digest = THistoryDigest{};
    return Scanner(text, stageStates, digest).Run();
}

THistoryDigest ReadAreaItemHistoryDigest(const QString& text)
{
    // Areas and items differ in document type and stage states, so each passes its own pair; the
    // enumeration of object states is the same for both.
    return ReadDigest<JSONModel_AreaItemHistoryItems, JSONModel_AreaItemHistoryItemState>(text);
}

THistoryDigest ReadAreaHistoryDigest(const QString& text)
{
    return ReadDigest<JSONModel_AreaHistoryItems, JSONModel_AreaHistoryItemState>(text);
}

} // namespace qern::services
