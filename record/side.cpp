#include "record/side.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "core/files.h"

static_assert(std::endian::native == std::endian::little, "side files are written in the machine's byte order");

namespace side {
namespace {

const std::chrono::steady_clock::time_point& origin() {
  static const auto start = std::chrono::steady_clock::now();
  return start;
}

double real_clock() {
  auto d = std::chrono::steady_clock::now() - origin();
  if (d.count() < 0) return 0;
  return std::chrono::duration<double>(d).count();
}

std::atomic<double (*)()> g_clock{nullptr};

// Samples wait here for one write of about 43 ms per side; a kill loses at
// most that, so it stays small although larger writes would cost less.
constexpr size_t kBuffer = 8192;
constexpr size_t kChunk = 4800;
const float kZeros[kChunk] = {};

void put_u32(char* p, uint32_t v) { std::memcpy(p, &v, 4); }
void put_u16(char* p, uint16_t v) { std::memcpy(p, &v, 2); }
uint32_t get_u32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

double now() {
  if (auto c = g_clock.load()) return c();
  return real_clock();
}

void set_clock(double (*clock)()) {
  origin();
  g_clock = clock;
}

bool write_all(int fd, const void* data, size_t bytes) {
  return files::write_all(fd, std::string_view(static_cast<const char*>(data), bytes)).has_value();
}

void wav_header(char* out, uint16_t format, uint16_t bits, uint32_t data_bytes) {
  uint16_t block = bits / 8;
  std::memcpy(out, "RIFF", 4);
  put_u32(out + 4, data_bytes + 36);
  std::memcpy(out + 8, "WAVEfmt ", 8);
  put_u32(out + 16, 16);
  put_u16(out + 20, format);
  put_u16(out + 22, 1);
  put_u32(out + 24, kRate);
  put_u32(out + 28, kRate * block);
  put_u16(out + 32, block);
  put_u16(out + 34, bits);
  std::memcpy(out + 36, "data", 4);
  put_u32(out + 40, data_bytes);
}

void header(char* out, uint64_t data_bytes) {
  wav_header(out, 3, 32, static_cast<uint32_t>(std::min(data_bytes, kMaxData)));
}

Result<Reader> Reader::open(const std::filesystem::path& path) {
  Reader r;
  r.fd_.reset(files::retry_eintr([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }));
  if (!r.fd_) return files::os_error(errno).context("reading {}", path.string());
  struct stat st{};
  if (fstat(r.fd_.get(), &st) != 0) return files::os_error(errno).context("reading {}", path.string());
  uint64_t length = static_cast<uint64_t>(st.st_size);
  char h[kHeader];
  ssize_t got = length >= kHeader ? files::retry_eintr([&] { return pread(r.fd_.get(), h, kHeader, 0); }) : 0;
  if (got < 0) return files::os_error(errno).context("reading {}", path.string());
  if (length < kHeader || got != static_cast<ssize_t>(kHeader) || std::memcmp(h, "RIFF", 4) != 0 ||
      std::memcmp(h + 8, "WAVEfmt ", 8) != 0 || std::memcmp(h + 36, "data", 4) != 0)
    return Error::msg("{} is not a side of a recording", path.string());
  uint64_t size = get_u32(h + 40);
  // 0: never closed. At the cap: a side longer than the header can say.
  // Either way the samples run to the end of the file.
  uint64_t end = (size == 0 || size >= kMaxData) ? length : kHeader + std::min(size, length - kHeader);
  r.samples_ = (end - kHeader) / 4;
  if (lseek(r.fd_.get(), kHeader, SEEK_SET) < 0) return files::os_error(errno).context("reading {}", path.string());
  return r;
}

Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;
Reader::~Reader() = default;

size_t Reader::read(float* out, size_t max) {
  size_t want = static_cast<size_t>(std::min<uint64_t>(max, samples_ - done_));
  size_t bytes = want * 4, got = 0;
  char* dst = reinterpret_cast<char*>(out);
  while (got < bytes) {
    ssize_t n = files::retry_eintr([&] { return ::read(fd_.get(), dst + got, bytes - got); });
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  size_t whole = got / 4;
  done_ += whole;
  if (whole < want) done_ = samples_;  // the file ended early or failed
  return whole;
}

Result<std::vector<float>> read(const std::filesystem::path& path) {
  auto r = TRY(Reader::open(path));
  std::vector<float> out(r.samples());
  size_t n = 0;
  while (n < out.size()) {
    size_t got = r.read(out.data() + n, out.size() - n);
    if (got == 0) break;
    n += got;
  }
  out.resize(n);
  return out;
}

}  // namespace side

Result<std::shared_ptr<SideWriter>> SideWriter::create(const std::filesystem::path& path, double start) {
  // Calls are private: the side files are for the user alone.
  files::Fd fd(files::retry_eintr([&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); }));
  if (!fd) return files::os_error(errno).context("creating {}", path.string());
  fchmod(fd.get(), 0600);
  std::shared_ptr<SideWriter> w(new SideWriter());
  auto& in = w->in_;
  in.fd = std::move(fd);
  in.buf.reserve(side::kBuffer);
  in.buf.resize(side::kHeader);
  side::header(in.buf.data(), 0);
  in.start = in.last_data = in.last_sound = start;
  return w;
}

SideWriter::~SideWriter() {
  // Dropped without close: keep what was written; the header says 0, which
  // readers take as "to the end of the file".
  if (in_.fd) flush();
}

bool SideWriter::write_at_end(const void* data, size_t bytes) {
  if (side::write_all(in_.fd.get(), data, bytes)) {
    in_.at += bytes;
    return true;
  }
  // Part of it may have landed: cut back to whole samples already counted,
  // so that what follows lands where its count says.
  int cut = ftruncate(in_.fd.get(), static_cast<off_t>(in_.at));
  (void)cut;
  lseek(in_.fd.get(), static_cast<off_t>(in_.at), SEEK_SET);
  return false;
}

bool SideWriter::flush() {
  if (in_.buf.empty()) return true;
  bool ok = write_at_end(in_.buf.data(), in_.buf.size());
  in_.buf.clear();
  if (!ok) {
    // What the buffer held never reached the file: not written, and owed as
    // silence; its sound is missing (its silence was counted when put in).
    in_.written -= in_.buffered;
    in_.owed += in_.buffered;
    in_.filled += in_.buffered_sound;
    if (in_.at == 0) {
      in_.buf.resize(side::kHeader);
      side::header(in_.buf.data(), 0);
    }
  }
  in_.buffered = in_.buffered_sound = 0;
  return ok;
}

void SideWriter::lose(uint64_t count, Kind kind) {
  in_.owed += count;
  if (kind == Kind::Sound || kind == Kind::Missed) in_.filled += count;
}

bool SideWriter::put(const float* data, size_t count, Kind kind) {
  size_t bytes = count * 4;
  bool ok = in_.buf.size() + bytes <= side::kBuffer || flush();
  if (ok && bytes >= side::kBuffer) {
    ok = write_at_end(data, bytes);
  } else if (ok) {
    const char* p = reinterpret_cast<const char*>(data);
    in_.buf.insert(in_.buf.end(), p, p + bytes);
    in_.buffered += count;
    if (kind == Kind::Sound) in_.buffered_sound += count;
  }
  if (!ok) {
    lose(count, kind);
    return false;
  }
  in_.written += count;
  if (kind == Kind::Missed) in_.filled += count;
  return true;
}

bool SideWriter::silence(uint64_t count, Kind kind) {
  if (kind == Kind::Owed) in_.owed -= count;
  while (count > 0 && in_.fd) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(count, side::kChunk));
    count -= n;
    if (!put(side::kZeros, n, kind)) {
      lose(count, kind);
      return false;
    }
  }
  return true;
}

void SideWriter::write(std::span<const float> samples, unsigned channels, double rate, double now) {
  if (channels == 0) channels = 1;
  if (samples.size() < channels || !(rate > 0)) return;
  std::lock_guard lock(m_);
  auto& in = in_;
  if (!in.fd) return;
  in.last_data = now;
  // One pass: the level and "any sound" over every delivered sample, and
  // the mix down to mono. A mono delivery is used as it came.
  size_t frames = samples.size() / channels;
  const float* data = samples.data();
  const float* mono = data;
  double sum = 0;
  bool sound = false;
  if (channels == 1) {
    for (size_t i = 0; i < frames; ++i) {
      float v = data[i];
      sound |= v != 0.0f;
      sum += static_cast<double>(v) * v;
    }
  } else {
    in.mono.resize(frames);
    const float* p = data;
    for (size_t f = 0; f < frames; ++f) {
      float m = 0;
      for (unsigned c = 0; c < channels; ++c, ++p) {
        float v = *p;
        sound |= v != 0.0f;
        sum += static_cast<double>(v) * v;
        m += v;
      }
      in.mono[f] = m / static_cast<float>(channels);
    }
    for (size_t i = frames * channels; i < samples.size(); ++i) {
      sound |= data[i] != 0.0f;
      sum += static_cast<double>(data[i]) * data[i];
    }
    mono = in.mono.data();
  }
  if (sound) in.last_sound = now;
  double rms = std::sqrt(sum / static_cast<double>(samples.size()));
  double db = 20 * std::log10(std::max(rms, 0.000001));
  in.level = std::clamp((db + 50) / 50, 0.0, 1.0);

  if (rate != in.rate) {
    in.rate = rate;
    in.position = 0;
  }
  const float* out = mono;
  size_t count = frames;
  if (std::fabs(rate - side::kRate) >= 1) {
    in.resampled.clear();
    double step = rate / side::kRate;
    double last = static_cast<double>(frames) - 1;
    while (in.position < last) {
      double jf = std::floor(in.position);
      long j = static_cast<long>(jf);
      double f = in.position - jf;
      float left = j < 0 ? in.last_sample : mono[static_cast<size_t>(j)];
      float right = j + 1 < 0 ? in.last_sample : mono[static_cast<size_t>(j + 1)];
      in.resampled.push_back(static_cast<float>((1 - f) * left + f * right));
      in.position += step;
    }
    in.position -= static_cast<double>(frames);
    out = in.resampled.data();
    count = in.resampled.size();
  }
  in.last_sample = mono[frames - 1];

  // Samples a failed write lost go back as silence whatever their length;
  // a side behind the clock otherwise is filled only past 0.25 s, for a
  // device that delivers late.
  int64_t expected = std::llround((now - in.start) * side::kRate);
  int64_t deficit = expected - static_cast<int64_t>(in.written + in.owed + count);
  bool placed = in.owed == 0 || silence(in.owed, Kind::Owed);
  if (placed && deficit > 12000) placed = silence(static_cast<uint64_t>(deficit), Kind::Missed);
  // A hole that could not be filled would put this block early: it is
  // dropped, owed like the rest.
  if (!placed) {
    lose(count, Kind::Sound);
    return;
  }
  if (count > 0 && in.fd) put(out, count, Kind::Sound);
}

void SideWriter::idle(double upto, double now) {
  std::lock_guard lock(m_);
  if (!in_.fd) return;
  in_.last_data = now;
  int64_t fill = std::llround((upto - in_.start) * side::kRate) - static_cast<int64_t>(in_.written + in_.owed);
  if (in_.owed > 0 && !silence(in_.owed, Kind::Owed)) return;
  if (fill > 0) silence(static_cast<uint64_t>(fill), Kind::Quiet);
}

double SideWriter::level(double now) {
  std::lock_guard lock(m_);
  return now - in_.last_data > 0.5 ? 0 : in_.level;
}

double SideWriter::gap(double now) {
  std::lock_guard lock(m_);
  return now - in_.last_data;
}

double SideWriter::quiet(double now) {
  std::lock_guard lock(m_);
  return now - in_.last_sound;
}

double SideWriter::missing(double now) {
  std::lock_guard lock(m_);
  // Owed samples are counted in `filled` already.
  double tail = std::max(now - in_.start - static_cast<double>(in_.written + in_.owed) / side::kRate, 0.0);
  return static_cast<double>(in_.filled) / side::kRate + (tail > 0.25 ? tail : 0);
}

uint64_t SideWriter::written() {
  std::lock_guard lock(m_);
  return in_.written;
}

uint64_t SideWriter::filled() {
  std::lock_guard lock(m_);
  return in_.filled;
}

void SideWriter::close() {
  std::lock_guard lock(m_);
  if (!in_.fd) return;
  bool flushed = flush();
  if (flushed && lseek(in_.fd.get(), 0, SEEK_SET) == 0) {
    char h[side::kHeader];
    side::header(h, in_.written * 4);
    side::write_all(in_.fd.get(), h, side::kHeader);
  }
  in_.fd.close();
}
