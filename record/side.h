// One side of a call (the microphone, or the computer's own sound) written
// to its own mono 32-bit float WAV file at 48000 Hz, on the recording clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "core/error.h"
#include "core/fd.h"

namespace side {

constexpr uint32_t kRate = 48000;
constexpr size_t kHeader = 44;
// The data size written at close never exceeds this, so that the RIFF size
// (data size + 36) fits in 32 bits.
constexpr uint64_t kMaxData = 4294967259ull;

// The recording clock: seconds since a process-wide monotonic origin.
double now();
// Tests: replaces the recording clock (nullptr puts the real one back).
void set_clock(double (*clock)());

// A side file opened for reading in blocks.
class Reader {
 public:
  static Result<Reader> open(const std::filesystem::path& path);
  Reader(Reader&&) noexcept;
  Reader& operator=(Reader&&) noexcept;
  ~Reader();
  uint64_t samples() const { return samples_; }
  // Reads up to `max` further samples; returns how many (0 at the end or on
  // a read error).
  size_t read(float* out, size_t max);

 private:
  Reader() = default;
  files::Fd fd_;
  uint64_t samples_ = 0;
  uint64_t done_ = 0;
  std::vector<char> buf_;
};

// Reads a whole side file.
Result<std::vector<float>> read(const std::filesystem::path& path);

// The 44-byte header of a mono WAV at kRate: `format` 1 for integer
// samples, 3 for float; `data_bytes` already within the 32-bit bound.
void wav_header(char* out, uint16_t format, uint16_t bits, uint32_t data_bytes);
// The 44-byte header of a side file with the given data size.
void header(char* out, uint64_t data_bytes);

// Writes all bytes to fd, retrying on interruption; false on an error.
bool write_all(int fd, const void* data, size_t bytes);

struct Inner {
  std::vector<float> mono;
  std::vector<float> resampled;
  files::Fd fd;  // none once closed
  std::vector<char> buf;  // write buffer
  uint64_t at = 0;  // bytes known to be in the file
  uint64_t written = 0;
  // Samples the side misses: silence put in for a late delivery, and
  // samples of sound lost to a failed write.
  uint64_t filled = 0;
  // Samples lost to a failed write, owed to the file as silence before the
  // next block, so that what follows lands at its moment.
  uint64_t owed = 0;
  // Samples of `written` still in the write buffer, and how many of them are
  // the side's sound.
  uint64_t buffered = 0;
  uint64_t buffered_sound = 0;
  double last_data = 0;
  double last_sound = 0;
  double level = 0;
  double rate = 0;
  double position = 0;
  float last_sample = 0;
  double start = 0;
};

}  // namespace side

class SideWriter {
 public:
  static Result<std::shared_ptr<SideWriter>> create(const std::filesystem::path& path, double start);
  ~SideWriter();
  SideWriter(const SideWriter&) = delete;
  SideWriter& operator=(const SideWriter&) = delete;

  // Appends one block of interleaved samples that arrived at `now`.
  void write(std::span<const float> samples, unsigned channels, double rate, double now);
  // The side is alive but silent: pads with silence up to `upto`.
  void idle(double upto, double now);
  double level(double now);
  double gap(double now);
  double quiet(double now);
  double missing(double now);
  void close();

  // For tests and the stop thread: samples written and filled so far.
  uint64_t written();
  uint64_t filled();

 private:
  SideWriter() = default;
  // What a run of samples is: the side's sound, silence for time the side
  // missed, silence owed for samples a failed write lost, or silence of a
  // side known to be quiet.
  enum class Kind { Sound, Missed, Owed, Quiet };
  // Through the write buffer; counts the samples in `written` (and in
  // `filled` when missed). Samples that do not reach the file, here or at a
  // failed flush, are owed.
  bool put(const float* data, size_t count, Kind kind);
  void lose(uint64_t count, Kind kind);
  bool flush();
  bool write_at_end(const void* data, size_t bytes);
  bool silence(uint64_t count, Kind kind);  // false: not all of it
  std::mutex m_;
  side::Inner in_;
};
