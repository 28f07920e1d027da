#pragma once

// Turning the proposal and result documents into text and back. The keys and
// their order come from each class's Fields(); these helpers add what the
// documents share: a top level that must be an object, empty text standing
// for an empty document, and the caller's choice of how non-finite numbers
// are written (results can hold infinite or not-a-number money and payback).

#include "platform/json/JsonFieldMap.h"

#include <QString>
#include <memory>
#include <vector>

// An owned array of documents.
template <typename T>
using TDtoList = std::vector<std::unique_ptr<T>>;

namespace qern::dto {

enum class NonFiniteNumbers {
    Null, // null: the text stays JSON (the report page)
    Text, // NAN, INF, -INF: the numbers' own text
    Sentinel, // 999999999, and -999999999 for negative infinity (stored results)
};

using json::kNonFiniteSentinel;

// Every non-finite number in the tree becomes the sentinel (negative infinity its negation).
void ReplaceNonFinite(json::Json& value);

json::WriteOptions WriteOptionsFor(NonFiniteNumbers form);

// Compact text of a document, written straight from its fields.
template <typename D>
QString WriteDocument(const D& d, NonFiniteNumbers form = NonFiniteNumbers::Null)
{
    json::TextWriter out(WriteOptionsFor(form));
    D::Fields().Emit(out, d);
    return out.ToQString();
}

// Reads text into d. "", blanks and "null" leave d as it is; malformed text,
// text that is not a JSON object and a list member of another kind at any
// depth raise EJsonParseError.
template <typename D>
void ReadDocument(D& d, const QString& text)
{
    if (json::IsEmptyDocumentText(text))
        return;
    const json::Json root = json::ParseJsonObject(text);
    D::Fields().RequireLists(root);
    D::Fields().Read(d, root);
}

// A new document from text (an empty one for "", blanks and "null").
template <typename D>
std::unique_ptr<D> ParseDocument(const QString& text)
{
    auto d = std::make_unique<D>();
    if (json::IsEmptyDocumentText(text))
        return d;
    // Read where the parse lies, with no DOM built first; a text only the
    // DOM reads exactly (see ReadObjectView) starts again on a fresh document.
    const bool read = json::ReadObjectView(text, [&d](const json::JsonView& root) {
        D::Fields().RequireLists(root);
        D::Fields().Read(*d, root);
    });
    if (read)
        return d;
    d = std::make_unique<D>();
    ReadDocument(*d, text);
    return d;
}

} // namespace qern::dto
