// Keyword search over the library: every recording in the date range is
// read and scored on each call; no index.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/error.h"

namespace search {

// One query word, folded. It matches at the start of any word that begins
// with it (a word boundary before it).
struct Term {
  std::string text;
};

// The words of the folded query, in order, repeats kept.
std::vector<Term> terms(std::string_view query);

// Start (byte offset) of the first match of term in folded text at or after
// from, or npos.
std::size_t find(std::string_view folded, const Term& term, std::size_t from = 0);
// Number of non-overlapping matches of term in folded text.
std::size_t count(std::string_view folded, const Term& term);
// Whether term occurs as a whole word in folded text.
bool whole_word(std::string_view folded, const Term& term);

}  // namespace search

namespace library {

// Recordings that mention the query's words, best first: each a card
// followed by "matched" (the terms found) and "excerpts" (up to three).
Result<std::vector<nlohmann::ordered_json>> search(const std::filesystem::path& data, std::string_view query,
                                                   const std::optional<std::string>& after,
                                                   const std::optional<std::string>& before, std::uint64_t limit);

// A window of up to 300 characters of line around the first match of any
// term, trimmed, with "…" where the line goes on.
std::string excerpt(std::string_view line, const std::vector<search::Term>& terms);

}  // namespace library
