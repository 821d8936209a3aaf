/*
 * Hands out a recording's stored texts under one header line. The id is vetted before it becomes a
 * path, then the folder's card supplies both the header and the status, and a status other than
 * done ends the call before part is looked at. After that the chosen files are joined in a fixed
 * order, summary before transcript.
 */
#include "core/library_read.h"

#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/library_index.h"
#include "core/strings.h"
#include "core/unicode.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace library {

namespace {

// Ids that could reach outside the library: empty, dot names, separators,
// control characters (NUL included).
bool refused(const std::string& id) {
  if (id.empty() || id == "." || id == "..") return true;
  for (std::size_t i = 0; i < id.size();) {
    // Decoded by character, not by byte: À is C3 80 in UTF-8, and its second byte alone would pass
    // for a control character. next also moves i on.
    char32_t c = unicode::next(id, i);
    if (c == '/' || c == '\\' || c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  }
  return false;
}

const std::string* nonempty(const Json& card, const char* key) {
  auto it = card.find(key);
  if (it == card.end() || !it->is_string()) return nullptr;
  const std::string& s = it->get_ref<const std::string&>();
  return s.empty() ? nullptr : &s;
}

std::string header(const Json& card) {
  std::vector<std::string> pieces;
  if (const std::string* t = nonempty(card, "title"))
    pieces.push_back(*t);
  else
    pieces.push_back(card["id"].get<std::string>());
  if (const std::string* at = nonempty(card, "recorded_at")) pieces.push_back(*at);
  // The key must exist, as card is const; card_of sets it, to null when there is no duration.
  const Json& m = card["minutes"];
  if (m.is_number_integer() && m.get<std::int64_t>() != 0) pieces.push_back(fmt::format("{} min", m.get<std::int64_t>()));
  if (const std::string* e = nonempty(card, "calendar_event")) pieces.push_back("event: " + *e);
  return fmt::format("{}", fmt::join(pieces, " \u00b7 "));
}

}  // namespace

Result<std::string> read(const fs::path& data, const std::string& id, const std::string& part) {
  auto no_recording = [&] {
    return Error::msg("No recording {}: list_recordings or search_recordings give the ids.", strings::quoted(id));
  };
  // Must come before data / id, because joining an absolute id would discard data.
  if (refused(id)) return no_recording();
  const files::Within library(data);
  const fs::path folder = data / id;
  if (!has_meta(library, folder)) return no_recording();

  const Json c = card(library, folder);
  const std::string head = header(c);
  const Json& status = c["status"];
  if (!(status.is_string() && status.get_ref<const std::string&>() == "done"))
    return fmt::format("{}\n\nNot processed yet (status: {}): there is no transcript or summary to read.", head,
                       py::shown(status));

  std::vector<const char*> files;
  if (part == "summary")
    files = {"synthese.md"};
  else if (part == "transcript")
    files = {"transcript.md"};
  else if (part == "all")
    files = {"synthese.md", "transcript.md"};
  else
    return Error::msg("part is summary, transcript or all, not {}.", strings::quoted(part));

  std::string out = "<!-- " + head + " -->";
  std::string text;
  for (const char* name : files) {
    // A failed read leaves text empty, so the result can be ignored: a missing file adds just the
    // separator, not the previous file's text again.
    read_text(library, folder / name, text);
    out += "\n\n";
    out += text;
  }
  return out;
}

}  // namespace library
