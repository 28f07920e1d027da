#pragma once

// Maps by text for the many short ids (GUID texts, content hashes) an index
// of a document holds. QHash hashes a string with SipHash, which for ids of
// 38 characters costs more than the rest of a lookup; these use the standard
// library's byte hash instead. Nothing here is stored or ordered by hash.

#include <QString>
#include <string_view>
#include <unordered_map>

struct TTextHash {
    size_t operator()(const QString& text) const noexcept
    {
        return std::hash<std::u16string_view>{}(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size())));
    }
};

template <typename Value>
using TTextMap = std::unordered_map<QString, Value, TTextHash>;
