/*
 * Adds a call's microphone and computer sound into one mono WAV, has an external encoder turn that
 * into an .m4a, and finishes calls that were left with side files alone. finish works under
 * temporary names and renames last, so the presence of base.m4a means a completed encode; recover
 * relies on that to tell what still needs work. The side files are left in place, and recover
 * finds calls by them.
 */
#include "record/mix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <set>

#include "core/files.h"
#include "core/meta.h"
#include "core/process.h"
#include "record/side.h"

namespace mix {
namespace {

constexpr size_t kBlock = 1 << 16;  // samples per side per pass

// n counts mono samples of two bytes: 48,000 of them make 96,000 bytes of data.
void wav_header(char* h, uint64_t n) {
  // Past about 12.4 hours the sizes no longer fit: they stay at the largest
  // even value that does, and readers that know better read to the end.
  uint64_t data = std::min<uint64_t>(n * 2, 0xFFFFFFFFull - 36 - 1);
  side::wav_header(h, 1, 16, static_cast<uint32_t>(data));
}

// However long the encoder may take: a floor, plus the length of the audio
// (it runs tens of times faster than that).
std::chrono::milliseconds encode_limit(double audio_seconds) {
  // An hour of audio may take 65 minutes; a negative length counts as zero and leaves the floor of
  // 5.
  auto scaled = std::chrono::milliseconds(static_cast<long long>(std::max(audio_seconds, 0.0) * 1000));
  return std::chrono::minutes(5) + scaled;
}

Result<void> encode(const std::string& encoder, const std::filesystem::path& wav, const std::filesystem::path& out,
                    double audio_seconds) {
  std::string name = std::filesystem::path(encoder).filename().string();
  // The "file:" prefix keeps ffmpeg from reading a colon in a path as a protocol or a leading dash
  // as an option. "-y" lets it replace an output left by an interrupted run, and the format is
  // named outright instead of being taken from the extension.
  process::Command cmd(encoder, {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", "file:" + wav.string(),
                                 "-c:a", "aac", "-b:a", "96k", "-f", "ipod", "file:" + out.string()});
  cmd.in = process::Stdio::Null;
  cmd.own_group = true;
  auto ran = process::run(cmd, {}, encode_limit(audio_seconds));
  if (!ran) return std::move(ran.error()).context("running {}", name);
  if (ran->timed_out) return Error::msg("{} took too long to encode the recording", name);
  if (!ran->status.success()) return Error::msg("{} could not encode the recording", name);
  return {};
}

}  // namespace

// Appends instead of using replace_extension, which would cut a base such as "call.2" at its dot:
// here it becomes "call.2.m4a".
std::filesystem::path with(const std::filesystem::path& base, const std::string& extension) {
  return std::filesystem::path(base.string() + "." + extension);
}

Result<Mixed> mix(const std::vector<std::filesystem::path>& sides, const std::filesystem::path& output) {
  Mixed result;
  std::vector<side::Reader> readers;
  for (const auto& p : sides) {
    auto r = side::Reader::open(p);
    if (!r) {
      std::error_code ec;
      // A side that was never made is simply absent; one that exists but
      // can't be read is worth telling.
      if (std::filesystem::exists(p, ec) || ec)
        result.warnings.push_back(fmt::format("Left out a side of the recording: {:#}", r.error()));
      continue;
    }
    // An empty side adds nothing; if no side has samples, the mix fails below before the output is
    // created.
    if (r->samples() > 0) readers.push_back(std::move(*r));
  }
  if (readers.empty()) return Error("no microphone found.");
  uint64_t n = 0;
  // The mix is as long as the longest side.
  for (auto& r : readers) n = std::max(n, r.samples());

  int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return files::os_error(errno).context("creating {}", output.string());
  char h[44];
  wav_header(h, n);
  bool ok = side::write_all(fd, h, sizeof h);
  std::vector<float> sum(kBlock), part(kBlock);
  std::vector<int16_t> pcm(kBlock);
  for (uint64_t at = 0; ok && at < n; at += kBlock) {
    size_t len = static_cast<size_t>(std::min<uint64_t>(kBlock, n - at));
    // Cleared on each pass because the sides are added into it. A side that has ended returns
    // fewer samples than asked, which leaves silence in its place.
    std::fill_n(sum.begin(), len, 0.0f);
    for (auto& r : readers) {
      size_t got = r.read(part.data(), len);
      for (size_t i = 0; i < got; ++i) sum[i] += part[i];
    }
    for (size_t i = 0; i < len; ++i) {
      // Clamped after adding, since two loud sides can pass full scale: 0.8 + 0.5 becomes 1.0 and
      // is written as 32767, where the bare sum would not fit in 16 bits.
      float v = std::clamp(sum[i], -1.0f, 1.0f) * 32767.0f;
      pcm[i] = static_cast<int16_t>(std::lround(v));
    }
    ok = side::write_all(fd, pcm.data(), len * 2);
  }
  // Saved before close, which may overwrite errno. A failing close counts as a failed write too,
  // because some file systems report a write error only then.
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) return files::os_error(err ? err : EIO).context("writing {}", output.string());
  result.duration = static_cast<double>(n) / 48000.0;
  return result;
}

Result<Finished> finish(const std::filesystem::path& base, const std::string& encoder) {
  auto mic = with(base, "mic.wav"), mac = with(base, "mac.wav");
  auto wav = with(base, "mixing.wav"), tmp = with(base, "mixing.m4a"), out = with(base, "m4a");
  // TRY returns from this lambda and not from finish, so the temporary files below are removed
  // after a failed step as well.
  auto work = [&]() -> Result<Finished> {
    auto mixed = TRY(mix({mic, mac}, wav));
    TRY(encode(encoder, wav, tmp, mixed.duration));
    // Set before the rename, so the file already has its owner-only mode when it appears under its
    // final name.
    chmod(tmp.c_str(), 0600);
    std::error_code ec;
    std::filesystem::rename(tmp, out, ec);
    if (ec) return Error(ec.message()).context("renaming {}", tmp.string());
    return Finished{out, mixed.duration, std::move(mixed.warnings)};
  };
  auto r = work();
  std::error_code ec;
  std::filesystem::remove(wav, ec);
  std::filesystem::remove(tmp, ec);
  return r;
}

std::optional<std::string> missing(double mic_missing, double mac_missing, double duration) {
  std::vector<std::string> parts;
  auto consider = [&](const char* name, double m) {
    // A gap is told when it lasts at least 5 seconds and a twentieth of the recording. In 10
    // minutes that takes 30 seconds; in 1 minute a twentieth is 3, so the 5 decides.
    if (m >= 5 && m >= duration / 20) parts.push_back(fmt::format("{} for {}", name, clock_text(m)));
  };
  consider("your microphone", mic_missing);
  consider("the computer's sound", mac_missing);
  if (parts.empty()) return std::nullopt;
  return fmt::format("This recording is missing {}.", fmt::join(parts, " and "));
}

namespace {

// The longer side's length in seconds, or none when neither reads.
std::optional<double> side_length(const std::filesystem::path& base) {
  std::optional<uint64_t> n;
  for (const char* ext : {"mic.wav", "mac.wav"})
    if (auto r = side::Reader::open(with(base, ext))) n = std::max(n.value_or(0), r->samples());
  if (!n) return std::nullopt;
  return static_cast<double>(*n) / 48000.0;
}

// With queued null, a call that has its .m4a is skipped; otherwise it is reported again unless its
// path is in the set.
Recovered recover_in(const std::filesystem::path& folder, const std::set<std::string>* queued,
                     const std::string& encoder) {
  Recovered result;
  // Collected before any work, because finish adds and removes files in the folder being listed.
  // The set also joins the two sides of a call into one entry and puts the bases in order.
  std::set<std::filesystem::path> bases;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  // A folder that can't be opened gives an empty result; an error partway keeps the bases found so
  // far.
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    for (const char* ext : {".mic.wav", ".mac.wav"})
      if (name.size() > 8 && name.ends_with(ext)) bases.insert(folder / name.substr(0, name.size() - 8));
  }
  for (const auto& base : bases) {
    std::error_code e;
    auto out = with(base, "m4a");
    if (std::filesystem::exists(out, e)) {
      if (!queued || queued->contains(meta::resolved(out))) continue;
      // The length comes from the side files, not from the .m4a; when neither can be read, the
      // call is left out.
      if (auto length = side_length(base)) result.done.emplace_back(out, *length);
      continue;
    }
    auto warn = [&](std::string text) {
      fmt::print(stderr, "{}\n", text);
      result.warnings.push_back(std::move(text));
    };
    // A failure or exception in one recording becomes a warning, and the loop goes on to the next.
    try {
      auto done = finish(base, encoder);
      if (!done) {
        warn(fmt::format("Could not finish the recording {}: {:#}", base.string(), done.error()));
        continue;
      }
      for (auto& w : done->warnings) warn(fmt::format("{}: {}", base.string(), w));
      result.done.emplace_back(done->path, done->duration);
    } catch (const std::exception& e) {
      warn(fmt::format("Could not finish the recording {}: {}", base.string(), e.what()));
    }
  }
  return result;
}

}  // namespace

Recovered recover(const std::filesystem::path& folder, const std::string& encoder) {
  return recover_in(folder, nullptr, encoder);
}

Recovered recover(const std::filesystem::path& folder, const std::set<std::string>& queued,
                  const std::string& encoder) {
  return recover_in(folder, &queued, encoder);
}

}  // namespace mix
