// Reading YAML into JSON values: one document, mappings as objects in file
// order, plain scalars resolved to null, booleans, numbers or text.
#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace yaml_json {

// Parses one YAML document of UTF-8 text without control characters
// (tab and line breaks aside). An empty text (or one holding only comments) is
// null. Fails on a syntax error, on more than one document, on a key given
// twice in one mapping and on a mapping key that is not a scalar. Plain
// scalars resolve as: ~, null, Null, NULL and nothing to null; true/false and
// yes/no/on/off (in lower, Title or UPPER case) to booleans; decimal, 0x and
// 0o integers and decimal floats to numbers; everything else to text.
// Quoted scalars and scalars tagged !!str are always text.
Result<nlohmann::ordered_json> parse(std::string_view text);

// Aliases copy their anchored value; a document may expand to at most this
// many values, so a file of nested aliases cannot exhaust memory.
inline constexpr std::size_t kMaxValues = 2'000'000;

}  // namespace yaml_json
