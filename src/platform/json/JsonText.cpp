#include "platform/json/JsonText.h"

#include "platform/DelphiText.h"

#include <cmath>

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
                out += QLatin1String("\\u") + QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper();
            else
                out += c;
        }
    }
}

void AppendDouble(QString& out, double v, const WriteOptions& options)
{
    if (std::isfinite(v)) {
        out += FloatToStr(v);
        return;
    }
    switch (options.nonFinite) {
    case NonFiniteForm::Null: out += QLatin1String("null"); break;
    case NonFiniteForm::Text: out += FloatToStr(v); break;
    case NonFiniteForm::QuotedText: out += QLatin1Char('"') + FloatToStr(v) + QLatin1Char('"'); break;
    }
}

void Write(QString& out, const Json& v, const WriteOptions& options)
{
    switch (v.type()) {
    case Json::value_t::null: out += QLatin1String("null"); break;
    case Json::value_t::boolean: out += v.get<bool>() ? QLatin1String("true") : QLatin1String("false"); break;
    case Json::value_t::number_integer: out += QString::number(v.get<std::int64_t>()); break;
    case Json::value_t::number_unsigned: out += QString::number(v.get<std::uint64_t>()); break;
    case Json::value_t::number_float: AppendDouble(out, v.get<double>(), options); break;
    case Json::value_t::string:
        out += QLatin1Char('"');
        AppendEscaped(out, ToQString(v));
        out += QLatin1Char('"');
        break;
    case Json::value_t::array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const auto& item : v) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            Write(out, item, options);
        }
        out += QLatin1Char(']');
        break;
    }
    case Json::value_t::object: {
        out += QLatin1Char('{');
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            out += QLatin1Char('"');
            AppendEscaped(out, QString::fromStdString(it.key()));
            out += QLatin1String("\":");
            Write(out, it.value(), options);
        }
        out += QLatin1Char('}');
        break;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded: out += QLatin1String("null"); break;
    }
}

} // namespace

QString WriteJson(const Json& value, const WriteOptions& options)
{
    QString out;
    Write(out, value, options);
    return out;
}

QString EscapeJsonString(const QString& text)
{
    QString out;
    AppendEscaped(out, text);
    return out;
}

Json ParseJson(const QString& text, int maxDepth)
{
    const std::string utf8 = text.toStdString();
    bool tooDeep = false;
    // The callback sees every event with its depth; stopping early keeps a
    // hostile document from building a deep tree at all.
    auto guard = [&](int depth, Json::parse_event_t, Json&) {
        if (depth > maxDepth) {
            tooDeep = true;
            throw EJsonParseError(QStringLiteral("JSON nesting deeper than %1 levels").arg(maxDepth));
        }
        return true;
    };
    try {
        return Json::parse(utf8, guard);
    } catch (const EJsonParseError&) {
        throw;
    } catch (const nlohmann::json::exception& e) {
        throw EJsonParseError(QStringLiteral("Invalid JSON: %1").arg(QString::fromUtf8(e.what())));
    }
}

Json ParseJsonObject(const QString& text, int maxDepth)
{
    Json value = ParseJson(text, maxDepth);
    if (!value.is_object())
        throw EJsonParseError(QStringLiteral("JSON text is not an object"));
    return value;
}

bool IsEmptyDocumentText(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
}

} // namespace qern::json
