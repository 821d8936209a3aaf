// Reading JSON files whole into records, and the shared whole-file writer.
//
// files::read<T>(path) reads the file, parses it as T, and when that fails
// parses it once more after turning bare NaN/Infinity into null. A record
// type T takes part by having `static Result<T> parse(std::string_view)`
// (or by specialising files::Parser<T>); Json is read with json::parse.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/fd.h"
#include "core/json.h"

namespace files {

// A parser may declare `static constexpr bool checks_utf8 = true` when it
// rejects text that is not UTF-8 itself (as the pull reader of
// core/json_reader.h does); reading then need not check first.
template <class T>
struct Parser {
  static Result<T> parse(std::string_view text) { return T::parse(text); }
  static constexpr bool checks_utf8 = requires { requires T::checks_utf8; };
};

template <class T>
inline constexpr bool parser_checks_utf8 = requires { requires Parser<T>::checks_utf8; };

// The readers below hand a parser text followed by at least this many
// readable bytes. A record type may declare `static Result<T>
// parse_padded(std::string_view)` for such text (simdjson then parses it in
// place instead of copying it first); they use it for the first parse.
inline constexpr std::size_t kPadding = 64;
template <class T>
inline constexpr bool parses_padded = requires(std::string_view text) { T::parse_padded(text); };
template <>
struct Parser<Json> {
  static Result<Json> parse(std::string_view text) { return json::parse(text); }
  static constexpr bool checks_utf8 = true;
};

// The largest whole-file read by kind of file, far above any real one:
// transcripts and summaries (.md, .txt, transcript.*) 512 MiB, note.json
// 256 MiB, every other record (meta.json, dictionary.yml, settings, ...)
// 64 MiB.
inline constexpr std::size_t kMiB = std::size_t{1} << 20;
std::size_t size_cap(const std::filesystem::path& path);

// A folder with its links resolved, for keeping reads inside it: a link in
// it may lead anywhere within it, never out. The folder may be a link itself.
class Within {
 public:
  explicit Within(const std::filesystem::path& folder);
  // Whether the file open on fd (opened as path) lies inside the folder.
  // With no resolved folder (it does not exist) nothing does.
  bool holds(int fd, const std::filesystem::path& path) const;
  // The same for a path, its links resolved; false when it does not exist.
  bool holds(const std::filesystem::path& path) const;
  const std::string& folder() const { return root_; }

 private:
  bool holds_resolved(std::string_view path) const;
  std::string root_;  // empty when the folder could not be resolved
};

// How a whole-file read went.
enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Unreadable, NotText, Outside };
struct ReadOutcome {
  ReadStatus status = ReadStatus::Ok;
  int err = 0;  // errno for Missing and Unreadable
  explicit operator bool() const { return status == ReadStatus::Ok; }
};

// The one whole-file reader. Opens without blocking, follows links, refuses
// anything but a regular file (a pipe or a device never blocks or runs on),
// stops at cap bytes and, with check_utf8, refuses text that is not UTF-8.
// With within, a file that resolves outside that folder is refused too.
// out holds the file on success and is empty otherwise.
ReadOutcome read_whole(const std::filesystem::path& path, std::string& out, std::size_t cap,
                       bool check_utf8 = true, const Within* within = nullptr);
// read_whole of at most the first `want` bytes: whole tells whether that is
// the whole file (cap still bounds the file's size; no UTF-8 check).
ReadOutcome read_start(const std::filesystem::path& path, std::string& out, std::size_t want, std::size_t cap,
                       bool& whole, const Within* within = nullptr);
// A folder held open for reading several of its files: each is opened
// relative to it, so the path is walked once, and a file that is no link
// lies where the folder does, which is looked up once. A file that is a
// link, or a folder that cannot be opened, is read by path as read_whole
// reads it.
class OpenFolder {
 public:
  OpenFolder(const std::filesystem::path& folder, const Within* within = nullptr);
  // The folder that within keeps reads in.
  explicit OpenFolder(const Within& within);
  // The entry name of parent (one plain component): a real folder there
  // lies inside without a look-up; a link is looked up as above. Where the
  // system can refuse links on the way, nothing is opened here: each file
  // is opened as name/file beneath parent, which must outlive this.
  OpenFolder(const OpenFolder& parent, const std::string& name);
  // read_whole of folder/name; name is one plain component.
  ReadOutcome read(const char* name, std::string& out, std::size_t cap, bool check_utf8 = true) const;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  const Within* within_;
  Fd fd_;  // none: every read goes by path, unless base_ is set
  int base_ = -1;     // the parent's folder, for a child not opened
  std::string name_;  // the child's name in it
};

// The error for a failed read_whole, with the context "reading {path}".
Error read_error(const std::filesystem::path& path, const ReadOutcome& outcome, std::size_t cap);

// The whole file as UTF-8 text, at most size_cap(path) bytes; errors carry
// the context "reading {path}".
Result<std::string> read_text(const std::filesystem::path& path);

namespace detail {
// read_text into a buffer of this thread that the next call reuses: the
// view is valid until then, and kPadding readable bytes follow it. check_utf8 false leaves that check out. With
// absent given, a path without metadata (as has_metadata tells) is no
// error: *absent is set and the view is empty.
Result<std::string_view> read_reused(const std::filesystem::path& path, bool check_utf8 = true,
                                     bool* absent = nullptr, const Within* within = nullptr);
// The same for folder/name (one plain component), opened relative to the
// folder; the path is made only for an error.
Result<std::string_view> read_reused(const OpenFolder& folder, const char* name, bool check_utf8 = true,
                                     bool* absent = nullptr);
// The "reading {path}" error for text that is not UTF-8, when it is not;
// nothing when it is.
std::optional<Error> not_utf8(const std::filesystem::path& path, std::string_view text);
}  // namespace detail

// The text with bare NaN, Infinity and -Infinity outside strings as null.
std::string without_non_numbers(std::string_view text);

// Parse with one retry on the repaired text; on a second failure the first
// error counts. No context is added. With padded, text is followed by
// kPadding readable bytes.
template <class T>
Result<T> parse_repaired(std::string_view text, bool padded = false) {
  Result<T> first = [&] {
    if constexpr (parses_padded<T>)
      if (padded) return T::parse_padded(text);
    return Parser<T>::parse(text);
  }();
  if (first) return first;
  Result<T> second = Parser<T>::parse(without_non_numbers(text));
  if (second) return second;
  return first;
}

namespace detail {
// The record in a file's text read by read_reused; path_of() gives the
// file's path, asked for only on a failure.
template <class T, class PathOf>
Result<T> parsed_at(PathOf path_of, std::string_view text) {
  Result<T> record = parse_repaired<T>(text, true);
  if (record) return record;
  const std::filesystem::path path = path_of();
  if (parser_checks_utf8<T>)
    if (auto e = not_utf8(path, text)) return std::move(*e);
  return std::move(record).context("parsing {}", path.string());
}
template <class T>
Result<T> parsed(const std::filesystem::path& path, std::string_view text) {
  return parsed_at<T>([&] { return path; }, text);
}
}  // namespace detail

// A record type's parse must not keep views into the text it is given.
// With within, a file that resolves outside that folder is refused.
template <class T = Json>
Result<T> read(const std::filesystem::path& path, const Within* within = nullptr) {
  std::string_view text = TRY(detail::read_reused(path, !parser_checks_utf8<T>, nullptr, within));
  return detail::parsed<T>(path, text);
}

// read() and read_optional() of folder/name (one plain component), the
// file opened relative to the held folder: no path is walked, and a link
// is read by path within the folder's Within, as read_whole reads it.
template <class T = Json>
Result<T> read(const OpenFolder& folder, const char* name) {
  std::string_view text = TRY(detail::read_reused(folder, name, !parser_checks_utf8<T>));
  return detail::parsed_at<T>([&] { return folder.path() / name; }, text);
}

// True when the file system gives metadata for the path (links followed).
bool has_metadata(const std::filesystem::path& path);

// Nothing when the path has no metadata (absent); else exactly read().
template <class T = Json>
Result<std::optional<T>> read_optional(const std::filesystem::path& path, const Within* within = nullptr) {
  bool absent = false;
  std::string_view text = TRY(detail::read_reused(path, !parser_checks_utf8<T>, &absent, within));
  if (absent) return std::optional<T>{};
  return std::optional<T>(TRY(detail::parsed<T>(path, text)));
}
template <class T = Json>
Result<std::optional<T>> read_optional(const OpenFolder& folder, const char* name) {
  bool absent = false;
  std::string_view text = TRY(detail::read_reused(folder, name, !parser_checks_utf8<T>, &absent));
  if (absent) return std::optional<T>{};
  return std::optional<T>(TRY(detail::parsed_at<T>([&] { return folder.path() / name; }, text)));
}

// The shared layout: one space per level, members in their order,
// "key": value, empty containers as {} and [], no final line break.
std::string render(const Json& value);

// Writes render(object) whole to the target, as replace does.
Result<> write(const std::filesystem::path& target, const Json& object);

// Scalars in the form both writers share (null, booleans, numbers, strings).
void write_scalar(const Json& value, std::string& out);
void write_string(std::string_view text, std::string& out);

// An error value for a failed system call.
Error os_error(int err);

// Writes all of bytes to fd, going on after short and interrupted writes.
Result<> write_all(int fd, std::string_view bytes);

// The one whole-file writer: bytes go to a new file beside the target,
// ".<name>.kavro-<pid>-<random>.tmp" (created exclusively, never through a
// link), are synced, and the file is renamed over the target; a link at the
// target is replaced itself, never written through. Then the temporary
// files that writers now gone left beside the target are removed. Errors carry the context (e.g. "writing
// {}") filled with the target's path. With a mode, the file gets exactly
// those permission bits.
Result<> replace(const std::filesystem::path& target, std::string_view bytes, const char* context = "writing {}",
                 std::optional<mode_t> mode = {});

// A new, empty file at path for writing a stream into (a download staged
// under its fixed name): whatever stands there is removed first (a link as
// itself), and the file is created exclusively, never through a link.
Result<Fd> create_new(const std::filesystem::path& path, mode_t mode = 0644);

namespace testing {
// Makes every replace of the target (in a folder that exists) fail as a
// full disk does; refuse false lifts it. How tests make one file unwritable.
void refuse_writes(const std::filesystem::path& target, bool refuse = true);
}  // namespace testing

}  // namespace files
