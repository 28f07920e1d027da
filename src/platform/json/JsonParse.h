#pragma once

// The two parsers behind ParseJson (JsonText.h). The streaming one is the
// reference: it accepts exactly what JSON allows, builds the DOM with its
// kinds (an integer without a sign is unsigned, "-0" a signed integer, an
// integer too large for 64 bits a double), folds duplicate names and raises
// EJsonParseError with its own text. The fast one lexes with simdjson and
// builds the same DOM; whatever it cannot build exactly the same way (any
// refused text, nesting past the limit, "-0") it leaves to the streaming one.
//
// Each thread keeps its simdjson parser and the buffer a text is converted to
// UTF-8 in from one text to the next; a buffer grown past 4 MiB (a document's:
// the parser keeps about 14 bytes per byte of text) is freed after its text,
// into the heap (LargeBlocks.h), where the next large text finds it without
// new page faults.

#include "platform/json/JsonText.h"

#include <optional>
#include <string_view>

namespace qern::json {

// The DOM of utf8, or nothing when the streaming parser must decide. The
// allocationSize bytes from utf8.data() are readable (simdjson reads past the
// text's end); less than the text's size plus 64 makes a padded copy first.
std::optional<Json> ParseJsonFast(std::string_view utf8, std::size_t allocationSize, int maxDepth);
// The reference parser; raises EJsonParseError.
Json ParseJsonStreaming(std::string_view utf8, int maxDepth);

} // namespace qern::json
