/*
 * Turns a recording's 16-bit WAV into loudness values and lays them out as bars in one row per
 * speaker. Wav::open maps the file and finds its samples, compute reduces them to 1000 values, and
 * load prefers the values saved in levels.json to that work. strip reads no files: from the
 * transcript's turns it makes loudness columns or, without levels, flat bars as long as the turns.
 */
#include "record/levels.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "core/fd.h"
#include "core/files.h"

// Copies of a Wav share this mapping. It goes with the last of them, and pointers from samples()
// are then invalid.
struct Wav::Map {
  void* data = nullptr;
  size_t size = 0;
  ~Map() {
    if (data && size) munmap(data, size);
  }
};

const int16_t* Wav::samples() const {
  return reinterpret_cast<const int16_t*>(static_cast<const char*>(map_->data) + start_);
}

std::optional<Wav> Wav::open(const std::filesystem::path& path) {
  files::Fd fd(files::retry_eintr([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }));
  if (!fd) return std::nullopt;
  struct stat st{};
  // Twenty bytes are the 12 of the RIFF header and the 8 of one chunk header, so the reads up to
  // the first chunk stay inside the mapping.
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 20) return std::nullopt;
  auto map = std::make_shared<Map>();
  map->size = static_cast<size_t>(st.st_size);
  map->data = mmap(nullptr, map->size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  fd.close();
  if (map->data == MAP_FAILED) {
    // Cleared so that ~Map doesn't unmap an address that was never mapped.
    map->data = nullptr;
    return std::nullopt;
  }
  const unsigned char* b = static_cast<const unsigned char*>(map->data);
  uint64_t len = map->size;
  if (std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return std::nullopt;
  auto u16 = [&](uint64_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); };
  auto u32 = [&](uint64_t at) {
    return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
  };
  bool fmt = false, data = false;
  uint16_t tag = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  uint64_t start = 0, end = 0;
  // Passes over chunks it doesn't know. The offset is 64-bit, so adding a 32-bit size can't wrap
  // it.
  for (uint64_t at = 12; at + 8 <= len;) {
    uint32_t size = u32(at + 4);
    uint64_t body = at + 8;
    if (std::memcmp(b + at, "fmt ", 4) == 0) {
      if (body + 16 > len) return std::nullopt;
      tag = u16(body);
      channels = u16(body + 2);
      rate = u32(body + 4);
      bits = u16(body + 14);
      fmt = true;
    } else if (std::memcmp(b + at, "data", 4) == 0) {
      start = body;
      // A size that runs past the end of the file is cut to the bytes that are there.
      end = std::min<uint64_t>(body + size, len);
      data = true;
    }
    // Chunks start at even offsets: a body of 5 bytes at 20 has a pad byte after it, and the next
    // chunk starts at 26.
    at = body + size + (size & 1);
  }
  if (!fmt || !data || (tag != 1 && tag != 0xFFFE) || channels == 0 || bits != 16 || rate == 0) return std::nullopt;
  Wav w;
  w.map_ = std::move(map);
  w.start_ = start;
  w.end_ = end;
  w.channels = channels;
  w.rate = rate;
  return w;
}

namespace levels {
namespace {

std::optional<std::filesystem::file_time_type> mtime(const std::filesystem::path& p) {
  std::error_code ec;
  auto t = std::filesystem::last_write_time(p, ec);
  if (ec) return std::nullopt;
  return t;
}

// A null becomes NaN instead of being dropped, so the values after it keep their place. A value of
// another kind rejects the whole text, and load then computes the levels.
std::optional<std::vector<float>> parse(const std::string& text) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) j = nlohmann::json::parse(files::without_non_numbers(text), nullptr, false);
  if (j.is_discarded() || !j.is_array()) return std::nullopt;
  std::vector<float> out;
  for (const auto& v : j) {
    if (v.is_number())
      out.push_back(v.get<float>());
    else if (v.is_null())
      out.push_back(std::nanf(""));
    else
      return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<std::vector<float>> compute(const Wav& wav) {
  uint64_t frames = wav.frames();
  if (frames < 1) return std::nullopt;
  // Whole frames per bar, at least 1. With 2,500 frames it is 2: frame 1,000 falls in bar 500, and
  // those from 1,998 on go to bar 999.
  double per_bar = std::max(static_cast<double>(frames / 1000), 1.0);
  std::vector<double> sum(1000, 0.0);
  std::vector<uint64_t> count(1000, 0);
  const int16_t* s = wav.samples();
  // Reads the first channel of one frame in four. Below 4,000 frames some bars get no sample and
  // count as silent.
  for (uint64_t f = 0; f < frames; f += 4) {
    size_t bar = std::min<size_t>(static_cast<size_t>(std::floor(static_cast<double>(f) / per_bar)), 999);
    int16_t raw;
    std::memcpy(&raw, s + f * wav.channels, 2);
    double v = raw / 32768.0;
    sum[bar] += v * v;
    ++count[bar];
  }
  std::vector<double> loud(1000);
  for (size_t i = 0; i < 1000; ++i) loud[i] = count[i] ? std::sqrt(sum[i] / static_cast<double>(count[i])) : 0;
  auto sorted = loud;
  std::sort(sorted.begin(), sorted.end());
  // Scaling between these two ranks keeps a few extreme bars from flattening the rest. With lo
  // 0.02 and hi 0.22, a loudness of 0.12 gives 0.5, while 0.03 gives 0.05, raised to 0.12. When
  // both are equal the division is skipped and the bars stay at 0.5.
  double lo = sorted[50], hi = sorted[970];
  std::vector<float> out(1000, 0.5f);
  if (hi > lo)
    for (size_t i = 0; i < 1000; ++i) out[i] = static_cast<float>(std::clamp((loud[i] - lo) / (hi - lo), 0.12, 1.0));
  return out;
}

std::optional<std::vector<float>> load(const std::filesystem::path& folder) {
  auto json_path = folder / "levels.json", wav_path = folder / "audio.wav";
  auto jt = mtime(json_path), wt = mtime(wav_path);
  if (jt && wt && *jt >= *wt) {
    // Capped as every file of the folder is: one over it counts as missing.
    std::string text;
    if (files::read_whole(json_path, text, files::size_cap(json_path), false))
      if (auto v = parse(text)) return v;
  }
  auto wav = Wav::open(wav_path);
  if (!wav) return std::nullopt;
  return compute(*wav);
}

// In the bars made here, level holds the height and lane the colour index; the row shows only in
// y.
Strip strip(const Shown& recording, const std::optional<std::vector<float>>& levels, double length, double width) {
  Strip out;
  auto speakers = recording.speakers;
  std::stable_sort(speakers.begin(), speakers.end(), [](const Speaker& a, const Speaker& b) {
    if (a.is_owner != b.is_owner) return a.is_owner;
    return a.label < b.label;
  });
  std::vector<int32_t> colour;
  int32_t next = 0;
  for (const auto& s : speakers) {
    out.lanes.push_back({s.is_owner ? "you" : s.display, s.is_owner});
    // The owner gets -1 and the others 0 to 4 in label order; from the fifth on they share 4.
    colour.push_back(s.is_owner ? -1 : std::min(next++, 4));
  }
  auto lane_of = [&](const std::string& speaker) -> int {
    for (size_t i = 0; i < speakers.size(); ++i)
      if (speakers[i].label == speaker) return static_cast<int>(i);
    return -1;
  };
  bool have = levels && !levels->empty();
  out.thickness = have ? 12 : 6;
  // The lanes are filled in by now, so the names come back even when there is nothing to draw.
  if (length <= 0 || width <= 0 || !recording.turns) return out;
  const auto& turns = *recording.turns;
  if (!have) {
    for (const auto& t : turns) {
      int l = lane_of(t.speaker);
      if (l < 0) continue;
      // Rows are 9 apart: a bar of 6 and a gap of 3, half of it above. A very short turn is still
      // 2 wide.
      out.bars.push_back({static_cast<float>(width * t.start / length), static_cast<float>(l * 9 + 1.5),
                          static_cast<float>(std::max(width * (t.end - t.start) / length, 2.0)), 6.0f, colour[l]});
    }
    return out;
  }
  if (turns.empty()) return out;
  const auto& lv = *levels;
  size_t n = lv.size();
  long columns = static_cast<long>(std::floor(width / 3));
  for (long c = 0; c < columns; ++c) {
    double t0 = 3.0 * c / width, t1 = (3.0 * c + 3) / width;
    double middle = length * (t0 + t1) / 2;
    // Needs the turns sorted by start: it picks the last one that has begun by the column's
    // middle. The column stays empty before the first turn, or more than a second after the picked
    // one ends.
    auto it = std::upper_bound(turns.begin(), turns.end(), middle, [](double m, const library::Turn& t) { return m < t.start; });
    const library::Turn& turn = it == turns.begin() ? turns.front() : *(it - 1);
    if (turn.start > middle || middle > turn.end + 1.0) continue;
    int l = lane_of(turn.speaker);
    if (l < 0) continue;
    // For width 300, 600 seconds and 1000 levels, column 10 spans 0.10 to 0.11: its middle is 63 s
    // and it takes levels 100 to 109. A peak of 0.5 gives height 6, centred in the row. With fewer
    // levels than columns, a + 1 still leaves one to read.
    size_t a = std::min(static_cast<size_t>(std::floor(n * t0)), n);
    size_t b = std::min(std::max(static_cast<size_t>(std::floor(n * t1)), a + 1), n);
    double height = 2;
    if (a < n) {
      float peak = 0;
      // The argument order matters: a NaN level compares false, so peak stays as it was.
      for (size_t k = a; k < b; ++k) peak = std::max(peak, lv[k]);
      height = std::max(12.0 * peak, 2.0);
    }
    out.bars.push_back({static_cast<float>(3 * c), static_cast<float>(l * 15 + 1.5 + (12 - height) / 2), 2.0f,
                        static_cast<float>(height), colour[l]});
  }
  return out;
}

}  // namespace levels
