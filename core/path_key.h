// The text under which a file is known in the library (a recording's
// `source_path`, the skipped sources): the path itself when it is UTF-8,
// else with its other bytes escaped, so that two names differing only in
// such bytes stay apart and the file can be found again.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace path_key {

// text itself when it is well-formed UTF-8; otherwise every byte of an
// invalid sequence as "\xHH" (upper-case hex) and every backslash doubled.
std::string escaped(std::string_view text);
// The bytes an escaped text was made from: none when it is no such text (a
// backslash that starts no escape, or bytes that read back as UTF-8, which
// `escaped` keeps as they are).
std::optional<std::string> unescaped(std::string_view text);
// The key stored before for the same path: its bytes that are not UTF-8
// replaced by U+FFFD; the key itself for a path of UTF-8.
std::string legacy(std::string_view key);
// The file a stored key names: the key as a path when that exists, else the
// bytes its escapes stand for.
std::filesystem::path file(std::string_view key);

}  // namespace path_key
