#include "app/model/queue_meta.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "app/model/prefs.h"
#include "app/model/queue_process.h"
#include "app/model/recording.h"
#include "app/model/voice_memos.h"
#include "core/files.h"
#include "core/meta.h"
#include "core/strings.h"

namespace fs = std::filesystem;

namespace queue {

namespace {

bool lies_in(const fs::path& file, const fs::path& folder) {
  auto f = file.lexically_normal(), d = folder.lexically_normal();
  auto fi = f.begin();
  for (auto di = d.begin(); di != d.end(); ++di, ++fi) {
    if (di->empty()) continue;  // a trailing separator
    if (fi == f.end() || *fi != *di) return false;
  }
  return true;
}

}  // namespace

std::optional<std::time_t> stamp(std::string_view name) {
  auto digits = [&](std::size_t at, std::size_t n) {
    if (name.size() < at + n) return false;
    for (std::size_t i = at; i < at + n; ++i)
      if (name[i] < '0' || name[i] > '9') return false;
    return true;
  };
  if (!digits(0, 8)) return std::nullopt;
  std::size_t t = 8;
  if (name.size() > 8 && (name[8] == '-' || name[8] == '_' || name[8] == ' ')) t = 9;
  if (!digits(t, 6)) return std::nullopt;
  auto num = [&](std::size_t at, std::size_t n) { return std::atoi(std::string(name.substr(at, n)).c_str()); };
  std::tm want{};
  want.tm_year = num(0, 4) - 1900;
  want.tm_mon = num(4, 2) - 1;
  want.tm_mday = num(6, 2);
  want.tm_hour = num(t, 2);
  want.tm_min = num(t + 2, 2);
  want.tm_sec = num(t + 4, 2);
  std::optional<std::time_t> best;
  for (int dst : {0, 1}) {
    std::tm tm = want;
    tm.tm_isdst = dst;
    std::time_t v = std::mktime(&tm);
    if (v == -1) continue;
    std::tm back{};
    localtime_r(&v, &back);
    if (back.tm_year != want.tm_year || back.tm_mon != want.tm_mon || back.tm_mday != want.tm_mday ||
        back.tm_hour != want.tm_hour || back.tm_min != want.tm_min || back.tm_sec != want.tm_sec)
      continue;
    if (!best || v < *best) best = v;
  }
  return best;
}

Json entry(std::string_view id, const fs::path& file, std::optional<double> duration, const fs::path& calls,
           const std::optional<fs::path>& memos) {
  std::string source = "file";
  if ((memos && lies_in(file, *memos)) || strings::ascii_lower(file.extension().string()) == ".qta")
    source = "iphone";
  else if (lies_in(file, calls))
    source = "call";
  std::string stem = file.filename().string();
  if (auto dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem = stem.substr(0, dot);
  std::optional<std::time_t> recorded = stamp(stem);
  if (!recorded) {
    struct stat st{};
    if (::stat(file.c_str(), &st) == 0) recorded = st.st_mtime;
  }
  Json changes = Json::object();
  changes["id"] = std::string(id);
  changes["source"] = source;
  changes["source_path"] = meta::resolved(file);
  changes["status"] = "waiting";
  changes["queued_at"] = iso(moment::now());
  changes["error"] = nullptr;
  if (recorded) changes["recorded_at"] = iso(moment::local(*recorded));
  if (duration) {
    double d = std::round(*duration * 10) / 10;
    changes["duration"] = voice_memos::plausible_length(d) ? Json(d) : Json(nullptr);
  }
  return changes;
}

std::string iso(const moment::Local& t) { return moment::rfc3339(t); }

Result<> update_meta(const fs::path& folder, const Json& changes) {
  auto written = meta::update(folder, changes);
  if (!written) return std::unexpected(std::move(written.error()));
  return {};
}

void set_status(const fs::path& folder, std::string_view status, Json extra) {
  if (!extra.is_object()) extra = Json::object();
  extra["status"] = std::string(status);
  if (auto written = update_meta(folder, extra); !written)
    fmt::print(stderr, "Could not update {}: {:#}\n", folder.string(), written.error());
}

std::optional<std::string> meta_problem(const fs::path& folder) {
  auto read = files::read<Meta>(folder / "meta.json");
  if (read) return std::nullopt;
  return fmt::format("meta.json does not read: {:#}", read.error());
}

std::size_t folder_count(const fs::path& library) {
  std::error_code ec;
  std::size_t n = 0;
  for (fs::directory_iterator it(library, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code dir_ec;
    if (it->is_directory(dir_ec)) ++n;
  }
  return ec ? 0 : n;
}

std::optional<fs::file_time_type> modified(const fs::path& folder) {
  std::error_code ec;
  auto t = fs::last_write_time(folder / "meta.json", ec);
  if (ec) return std::nullopt;
  return t;
}

std::vector<const Recording*> waiting(std::span<const Recording> recordings) {
  std::vector<const Recording*> out;
  for (const Recording& r : recordings)
    if (Recording::run_state(r) == RunState::Waiting) out.push_back(&r);
  std::stable_sort(out.begin(), out.end(), [](const Recording* a, const Recording* b) {
    std::string_view qa = a->meta.queued_at ? std::string_view(*a->meta.queued_at) : std::string_view();
    std::string_view qb = b->meta.queued_at ? std::string_view(*b->meta.queued_at) : std::string_view();
    if (qa != qb) return qa < qb;
    return a->meta.id < b->meta.id;
  });
  return out;
}

std::vector<const Recording*> interrupted(std::span<const Recording> recordings) {
  std::vector<const Recording*> out;
  for (const Recording& r : recordings) {
    if (!r.meta.status || *r.meta.status != "processing") continue;
    if (!r.meta.pid || !runs_pipeline(*r.meta.pid, r.meta.id)) out.push_back(&r);
  }
  return out;
}

}  // namespace queue
