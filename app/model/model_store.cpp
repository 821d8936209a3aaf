/*
 * Keeps a table of model files complete on disk: it parses the table, downloads what is missing,
 * checks it against SHA-256 digests and tracks how much has arrived. ModelStore holds the state on
 * the caller's side; start runs models::download on a thread that works on its own copies, and the
 * two sides share only a mutex-guarded Progress and a cancel flag. follow has to be called
 * repeatedly to pick up the progress and the final result, while pause raises the flag and lets go
 * of both without waiting. Bytes collect in a ".part" file beside the final place, which is what
 * lets a later run resume.
 */
#include "app/model/model_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "app/model/model_files_data.h"
#include "app/model/sha256.h"
#include "core/fd.h"
#include "core/http.h"

namespace fs = std::filesystem;

namespace models {
namespace {

constexpr std::size_t kChunk = 1 << 20;        // one read of the body
constexpr std::uint64_t kPublish = 4u << 20;   // bytes between progress reports
constexpr std::size_t kProofRead = 8u << 20;   // one read of the proof

std::string system_text(int err) { return std::strerror(err); }

// None when the file can't be looked up. Compared with a size, none is unequal to every number, so
// a missing file counts as not in place, even for a size of 0.
std::optional<std::uint64_t> length_of(const fs::path& p) {
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

// Cuts the text up to the next tab off the front of line. The last field takes all that is left
// and leaves line empty, which parse_table uses to detect surplus fields.
std::string_view field(std::string_view& line) {
  auto tab = line.find('\t');
  std::string_view f = line.substr(0, tab);
  line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
  return f;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // One write may take fewer bytes than it was given, so the rest is offered again until nothing
    // remains.
    ssize_t n = files::retry_eintr([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A decimal number that is the whole text.
std::optional<std::uint64_t> decimal(std::string_view text) {
  std::uint64_t n = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (err != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}


// One entry: resumes its ".part" file, fetches the rest, proves it and
// moves it in place.
std::optional<std::string> fetch_one(const fs::path& place, const ModelFile& f, const Source& source,
                                     Progress& progress, const std::atomic<bool>& cancel) {
  std::error_code ec;
  fs::create_directories(place.parent_path(), ec);
  if (ec) return ec.message();
  fs::path part = place;
  part += ".part";
  files::Fd fd(files::retry_eintr([&] { return ::open(part.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666); }));
  if (!fd) return system_text(errno);
  // The length of the ".part" file is the only record of how far an earlier run came. Seeking to
  // its end also puts the next write right behind those bytes.
  off_t end = ::lseek(fd.get(), 0, SEEK_END);
  if (end < 0) return system_text(errno);
  std::uint64_t offset = static_cast<std::uint64_t>(end);
  auto restart = [&]() -> std::optional<std::string> {
    // Truncating doesn't move the file position. Without the seek, the next write would land at
    // the old offset and leave a gap of zeros before it.
    if (files::retry_eintr([&] { return ::ftruncate(fd.get(), 0); }) != 0 || ::lseek(fd.get(), 0, SEEK_SET) < 0)
      return system_text(errno);
    offset = 0;
    return std::nullopt;
  };
  // A ".part" longer than the file can't be a beginning of it, so it is emptied. From here on
  // offset <= f.size holds, which keeps the unsigned f.size - offset below from wrapping.
  if (offset > f.size)
    if (auto failed = restart()) return failed;
  auto deleted = [&] {
    fd.reset();
    fs::remove(part, ec);
    return fmt::format("{} arrived damaged and was deleted. Try again.", f.name);
  };

  // A ".part" that already has the full length needs no request and goes straight to the digest.
  if (offset < f.size) {
    auto base = source.bases.find(f.base);
    if (base == source.bases.end() || base->second.empty())
      return fmt::format("{} has no known address, so it was not downloaded.", f.name);
    http::Request req;
    req.url = base->second + f.name;
    req.timeout.reset();
    req.read_size = static_cast<long>(kChunk);
    req.ca_file = source.ca_file;
    // With 300 bytes on disk this asks for "bytes=300-", and a 206 answer must then start at 300.
    if (offset > 0) req.headers.push_back({"Range", fmt::format("bytes={}-", offset)});
    const std::uint64_t asked_from = offset;
    std::uint64_t since = 0;
    std::optional<std::string> failed;
    // Bytes the file cannot hold: more than its size, or not from where it
    // was asked. The transfer stops and the ".part" goes.
    bool damaged = false;
    auto refuse = [&] {
      damaged = true;
      return false;
    };
    // The answer is judged once, before its first byte is written. Judging it again at a later
    // piece would compare the whole Content-Length with an offset that has already moved on, and
    // refuse good data.
    bool decided = false;
    auto decide = [&](const http::Head& head) -> bool {
      if (decided) return true;
      decided = true;
      const long status = head.status;
      // The server ignored the range and sends the file from its first byte, so the old bytes must
      // go or the new ones would be appended to them.
      if (status == 200 && asked_from > 0) {
        if ((failed = restart())) return false;
      } else if (status == 206) {
        if (range_start(head) != asked_from) return refuse();
      } else if (status != 200) {
        failed = fmt::format("Downloading {} failed (HTTP {}). Check the connection and try again.", f.name, status);
        return false;
      }
      // The length of the bytes sent; with an encoding they are not the file's.
      auto length = head.header("content-length");
      auto encoding = head.header("content-encoding");
      if (length && (!encoding || *encoding == "identity")) {
        auto n = decimal(*length);
        if (n && *n > f.size - offset) return refuse();
      }
      return true;
    };
    http::BodySink sink;
    sink.chunk = [&](const http::Head& head, std::string_view piece) {
      // The flag is looked at when a piece arrives, so a cancel takes effect with the next piece.
      // follow compares this exact text to tell a pause from a failure.
      if (cancel.load()) {
        failed = "cancelled";
        return false;
      }
      if (!decide(head)) return false;
      // Checked before writing, so the ".part" never grows past the file's size, even when no
      // length was announced.
      if (piece.size() > f.size - offset) return refuse();
      if (!write_all(fd.get(), piece)) {
        failed = system_text(errno);
        return false;
      }
      offset += piece.size();
      since += piece.size();
      // Reports once per 4 MiB, and at the last byte so that the count ends on the full size.
      // offset includes the bytes resumed from an earlier run.
      if (offset == f.size || since >= kPublish) {
        std::lock_guard lock(progress.mutex);
        progress.current = Progress::Current{f.folder, f.name, offset};
        since = 0;
      }
      return true;
    };
    auto head = http::fetch(req, sink);
    // An answer without a body never calls the sink, so its status is judged here; otherwise an
    // empty error page would pass as a finished transfer.
    if (!damaged && head) decide(*head);
    // The reasons noted by the callbacks come before fetch's own error, which could only say that
    // the transfer stopped. After a failure the ".part" stays for the next try; only damage
    // deletes it.
    if (damaged) return deleted();
    if (failed) return failed;
    if (!head) return fmt::format("{}", head.error());
  }
  fd.reset();

  // The digest covers the whole ".part", including bytes from earlier runs that this one didn't
  // see.
  auto digest = sha256(part);
  if (!digest) return fmt::format("{}", digest.error());
  if (*digest != f.sha256) return deleted();
  // The rename within one folder happens in one step, so the final name never shows a partly
  // written file. in_place relies on that when it compares nothing but the length.
  if (::rename(part.c_str(), place.c_str()) != 0) return system_text(errno);
  return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> range_start(const http::Head& head) {
  std::optional<std::string> value = head.header("content-range");
  if (!value) return std::nullopt;
  std::string_view v = *value;
  if (!v.starts_with("bytes ")) return std::nullopt;
  v.remove_prefix(6);
  auto dash = v.find('-'), slash = v.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) return std::nullopt;
  auto first = decimal(v.substr(0, dash)), last = decimal(v.substr(dash + 1, slash - dash - 1));
  if (!first || !last || *last < *first) return std::nullopt;
  return first;
}

Result<Table> parse_table(std::string_view text) {
  Table out;
  int number = 0;
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    // Blank and comment lines are counted too, so the number in an error is the line's place in
    // the text.
    ++number;
    if (line.empty() || line.starts_with('#')) continue;
    ModelFile f;
    f.folder = field(line);
    f.name = field(line);
    std::string_view size = field(line);
    f.base = field(line);
    std::string_view digest = field(line);
    auto [p, err] = std::from_chars(size.data(), size.data() + size.size(), f.size);
    // The number has to fill its field, and nothing may follow the fifth field.
    if (f.folder.empty() || f.name.empty() || err != std::errc() || p != size.data() + size.size() || !line.empty())
      return Error::msg("line {} of the model table does not read", number);
    // A "-" leaves sha256 empty, and download refuses to fetch such an entry. A missing digest
    // field isn't the same: it fails the length check below.
    if (digest != "-") {
      bool hex = digest.size() == 64 &&
                 std::all_of(digest.begin(), digest.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
      if (!hex) return Error::msg("line {} of the model table has a malformed digest", number);
      f.sha256 = digest;
    }
    out.push_back(std::move(f));
  }
  return out;
}

const Table& files() {
  static const Table table = [] {
    auto t = parse_table(model_files_data);
    return t ? std::move(*t) : Table{};
  }();
  return table;
}

const std::vector<Model>& list() {
  static const std::vector<Model> models{{"whisper-ggml", "Whisper large-v3-turbo"},
                                         {"speakers", "Speaker separation"}};
  return models;
}

// An empty key adds up the whole table.
std::uint64_t total(const Table& table, std::string_view key) {
  std::uint64_t sum = 0;
  for (const auto& f : table)
    if (key.empty() || f.folder == key) sum += f.size;
  return sum;
}

std::string bytes(std::uint64_t n, std::string_view separator) {
  if (n == 0) return "Zero kB";
  if (n < 999) return fmt::format("{} byte{}", n, n == 1 ? "" : "s");
  // Rounded to the unit's decimals, halves up (the count is positive).
  auto rounded = [n](std::uint64_t step) { return (n + step / 2) / step; };
  std::uint64_t value;
  int decimals;
  const char* unit;
  // The unit is chosen by the rounded value, so "1000 kB" can't appear: 999,499 gives "999 kB",
  // while 999,500 rounds to 1000 and moves on to "1 MB".
  if (rounded(1000) < 1000) {
    value = rounded(1000), decimals = 0, unit = "kB";
  } else if (rounded(100'000) < 10'000) {
    value = rounded(100'000), decimals = 1, unit = "MB";
  } else if (rounded(10'000'000) < 100'000) {
    value = rounded(10'000'000), decimals = 2, unit = "GB";
  } else {
    value = rounded(10'000'000'000), decimals = 2, unit = "TB";
  }
  std::uint64_t scale = decimals == 0 ? 1 : decimals == 1 ? 10 : 100;
  std::string text = fmt::format("{}", value / scale);
  // The fraction is padded to its full width before trailing zeros go. 1,050,000,000 gives value
  // 105, so "1" and "05"; without the padding it would read as 1.5 GB.
  std::string fraction = decimals ? fmt::format("{:0{}}", value % scale, decimals) : "";
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += std::string(separator) + fraction;
  return fmt::format("{} {}", text, unit);
}

// Reads in pieces of 8 MiB, so the memory used doesn't grow with the file.
Result<std::string> sha256(const fs::path& file) {
  files::Fd fd(files::retry_eintr([&] { return ::open(file.c_str(), O_RDONLY | O_CLOEXEC); }));
  if (!fd) return Error(system_text(errno));
  updates::Sha256 digest = TRY(updates::Sha256::make());
  std::vector<char> buffer(kProofRead);
  for (;;) {
    ssize_t n = files::retry_eintr([&] { return ::read(fd.get(), buffer.data(), buffer.size()); });
    if (n < 0) return Error(system_text(errno));
    if (n == 0) break;
    digest.add({buffer.data(), static_cast<std::size_t>(n)});
  }
  return digest.hex();
}

std::optional<std::string> download(const fs::path& folder, const Table& table, const Source& source,
                                    Progress& progress, const std::atomic<bool>& cancel) {
  for (const auto& f : table) {
    fs::path place = folder / f.folder / fs::path(f.name);
    // Only the length is compared, so files already there aren't hashed again. This comes before
    // the digest check: an entry without a digest is no failure once its file is in place.
    if (length_of(place) == f.size) continue;
    // Without a digest nothing could prove the bytes: never fetched, never placed.
    if (f.sha256.empty()) return fmt::format("{} has no known digest, so it was not downloaded.", f.name);
    // The first failure ends the run. Files finished before it stay in place and are skipped next
    // time.
    if (auto failed = fetch_one(place, f, source, progress, cancel)) return failed;
  }
  return std::nullopt;
}

}  // namespace models

ModelStore ModelStore::make(fs::path folder, bool snapshot, models::Table table, models::Source source) {
  ModelStore s;
  s.folder = std::move(folder);
  s.table = std::move(table);
  s.source = std::move(source);
  bool missing = std::any_of(s.table.begin(), s.table.end(), [&](const auto& f) { return !s.in_place(f); });
  // Paused is a state that start accepts, so missing files can be fetched from here; a snapshot is
  // Ready whatever is on disk.
  s.state = missing && !snapshot ? models::State::Paused : models::State::Ready;
  s.refresh_received();
  return s;
}

fs::path ModelStore::place(const models::ModelFile& f) const { return folder / f.folder / fs::path(f.name); }

bool ModelStore::in_place(const models::ModelFile& f) const { return models::length_of(place(f)) == f.size; }

std::uint64_t ModelStore::finished_bytes(std::string_view key) const {
  std::uint64_t sum = 0;
  for (const auto& f : table)
    if (f.folder == key && in_place(f)) sum += f.size;
  return sum;
}

bool ModelStore::is_done(std::string_view key) const {
  // A key without files in the table counts as done.
  return std::all_of(table.begin(), table.end(), [&](const auto& f) { return f.folder != key || in_place(f); });
}

// Counts from the disk alone: the full size of a file in place, else the length of its ".part".
// Amounts from an earlier run of the program therefore show before any download starts.
void ModelStore::refresh_received() {
  for (const auto& m : models::list()) {
    std::uint64_t sum = 0;
    for (const auto& f : table) {
      if (f.folder != m.key) continue;
      if (in_place(f)) {
        sum += f.size;
      } else {
        fs::path part = place(f);
        part += ".part";
        sum += models::length_of(part).value_or(0);
      }
    }
    received[m.key] = sum;
  }
}

void ModelStore::start() {
  if (state == models::State::Ready || state == models::State::Downloading) return;
  failure.clear();
  state = models::State::Downloading;
  started = Clock::now();
  base = 0;
  // received must be up to date here, as base becomes the number of bytes present before this run.
  for (const auto& [key, n] : received) base += n;
  auto p = std::make_shared<models::Progress>();
  auto flag = std::make_shared<std::atomic<bool>>(false);
  // The new thread first waits for the one before it, so two never write
  // one ".part" file; the main thread waits for neither.
  std::thread before = std::move(last.thread);
  last.thread = std::thread([before = std::move(before), folder = folder, table = table, source = source, p, flag]() mutable {
    if (before.joinable()) before.join();
    models::Progress::End end;
    try {
      // An exception that left the thread's function would end the program, so it is turned into a
      // failure text.
      end.failure = models::download(folder, table, source, *p, *flag);
    } catch (...) {
      end.failure = "The download stopped.";
    }
    std::lock_guard lock(p->mutex);
    p->result = std::move(end);
  });
  progress = std::move(p);
  cancel = std::move(flag);
}

void ModelStore::pause() {
  // The old thread keeps its own hold on the flag and the progress, so both can be dropped here
  // while it still runs. A later start makes a new flag, and the old one stays raised.
  if (cancel) cancel->store(true);
  progress.reset();
  cancel.reset();
  state = models::State::Paused;
  refresh_received();
}

ModelStore::Follow ModelStore::follow() {
  if (!progress) return Follow::Idle;
  std::optional<models::Progress::Current> current;
  std::optional<models::Progress::End> end;
  {
    std::lock_guard lock(progress->mutex);
    current = progress->current;
    // Taken out under the lock, while the disk is read after it is released, so the download's
    // reports don't wait for file lookups.
    end = std::exchange(progress->result, std::nullopt);
  }
  refresh_received();
  if (current) {
    for (const auto& f : table) {
      if (f.folder != current->key || f.name != current->name) continue;
      // Replaces the figure from the disk with the reported one: 100 bytes in finished files and
      // 40 of the current one give 140. Once the file is in place the disk's figure stands, so it
      // isn't counted twice.
      if (!in_place(f)) received[f.folder] = finished_bytes(f.folder) + std::min(current->bytes, f.size);
      break;
    }
  }
  if (!end) return Follow::Running;
  // Dropping the progress makes the next call give Idle, so Ended is reported once for each run.
  progress.reset();
  cancel.reset();
  if (!end->failure) {
    state = models::State::Ready;
  } else if (*end->failure == "cancelled") {
    state = models::State::Paused;
  } else {
    state = models::State::Failed;
    failure = *end->failure;
  }
  // The figures above may rest on a last report that is out of date, for example after a damaged
  // ".part" was deleted.
  refresh_received();
  return Follow::Ended;
}
