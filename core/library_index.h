// The read-only view of the library that the MCP companion gives Claude:
// which folders are recordings, their cards, date bounds and the listing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/error.h"
#include "core/files.h"

namespace library {

// The recording folders of the data folder (entries whose meta.json is a
// regular file), newest first: names in descending byte order.
std::vector<std::filesystem::path> recordings(const std::filesystem::path& data);

// The names of the data folder's entries in listing order (descending
// bytes), before any check for meta.json. Empty when it cannot be listed.
std::vector<std::string> entry_names(const std::filesystem::path& data);

// Every file of the library is read within its data folder: a link that
// leads out of it reads as a file that is not there (links inside work).

// Whether folder/meta.json is a regular file (links followed) in the library.
bool has_meta(const files::Within& library, const std::filesystem::path& folder);

// Whether text has the shape YYYY-MM-DD (ASCII digits, shape only).
bool is_day(std::string_view text);

// A date bound argument: none for absent or empty text, the text when it is
// a day, else an error naming the argument.
Result<std::optional<std::string>> day(const std::optional<std::string>& value, std::string_view name);

// Whether the card's recorded_at day lies within both bounds (inclusive);
// meta.json's object, whose recorded_at the card's is, gives the same.
bool within(const nlohmann::ordered_json& card, const std::optional<std::string>& after,
            const std::optional<std::string>& before);

// The card of one recording folder: id, title, recorded_at, minutes, status,
// kind, source, calendar_event, attendees, speakers. Without the library,
// the folder's parent is taken for it.
nlohmann::ordered_json card(const files::Within& library, const std::filesystem::path& folder);
nlohmann::ordered_json card(const std::filesystem::path& folder);
// The same from the folder's name and its three parsed files.
nlohmann::ordered_json card_of(std::string_view name, const nlohmann::ordered_json& meta,
                               const nlohmann::ordered_json& calendar, const nlohmann::ordered_json& speakers);

// Calls f with each text of the card card_of makes that is not empty, in
// its order: title, calendar_event, each of attendees, each of speakers.
void head_texts(const nlohmann::ordered_json& meta, const nlohmann::ordered_json& calendar,
                const nlohmann::ordered_json& speakers, const std::function<void(const std::string&)>& f);

// Cards within the bounds, newest first, at most limit of them.
Result<std::vector<nlohmann::ordered_json>> list_recordings(const std::filesystem::path& data,
                                                            const std::optional<std::string>& after,
                                                            const std::optional<std::string>& before,
                                                            std::uint64_t limit);

// The JSON object of a file; the empty object when it is missing, unreadable,
// outside the library or not an object. Never fails.
nlohmann::ordered_json object(const files::Within& library, const std::filesystem::path& path);

// JSON text as an object; the empty object when it does not parse (bare
// NaN and infinities read as null) or is not an object.
nlohmann::ordered_json object_of(std::string_view text);

// How reading a file went (files::read_whole, at files::size_cap): only
// regular files inside the library are read, so a link to a device or a
// pipe never blocks or runs on, and one out of the library reads as not a
// regular file; a file past its cap counts as unreadable.
enum class TextFile { Missing, NotRegular, Unreadable, NotText, Text };
// The whole of a file into out (out empty unless the answer is Text).
TextFile read_file(const files::Within& library, const std::filesystem::path& path, std::string& out);
// The whole of a text file into out; false (and out empty) when it is
// missing, not a regular file in the library, unreadable or not UTF-8.
bool read_text(const files::Within& library, const std::filesystem::path& path, std::string& out);
// The same for one file of a folder held open.
TextFile read_file(const files::OpenFolder& folder, const char* name, std::string& out);
bool read_text(const files::OpenFolder& folder, const char* name, std::string& out);

}  // namespace library

namespace py {

// The shortest decimal text that reads back as x, without exponent, with
// ".0" added when it has no fraction.
std::string float_(double x);

// A JSON value as text: None, True, False, numbers, texts unquoted, lists
// and objects as compact JSON.
std::string shown(const nlohmann::ordered_json& value);

}  // namespace py
