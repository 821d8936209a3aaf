// Mixing and encoding a one-hour call, beside ffmpeg's default AAC encode of
// the same mixed WAV at 96 kb/s; then the decoded sound's signal-to-noise
// ratio against its source, for our encode and the default one, on speech,
// on the mixed call and on near-silence.
// Usage: bench_mix_encode [minutes] [folder] [rounds]  (default 60, a temp folder, 3)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

#include "core/process.h"
#include "record/mix.h"
#include "record/side.h"

namespace {

namespace fs = std::filesystem;

double since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// A side of speech-like bursts: a tone with noise, on and off every few seconds.
bool make_side(const fs::path& p, double seconds, double freq, unsigned seed, float level = 0.3f,
               float hiss = 0.02f) {
  // The writer puts one side on disk. When it can't be created the function gives false, and main
  // ends the run.
  auto w = SideWriter::create(p, 0);
  if (!w) return false;
  std::mt19937 rng(seed);
  std::normal_distribution<float> noise(0, hiss);
  // 4,800 samples are 0.1 s at 48 kHz, so a block covers exactly one step of the loop below.
  // Changing one means changing the other.
  std::vector<float> block(4800);
  // Counts samples across blocks, so the tone's phase runs on without a jump at each block's edge.
  uint64_t n = 0;
  // t is the end of the block, not its start, and goes to the writer as the block's time. The 1e-9
  // lets the last block through when repeated adding of 0.1 lands a hair above the length.
  for (double t = 0.1; t <= seconds + 1e-9; t += 0.1) {
    for (auto& s : block) {
      double at = n++ / 48000.0;
      // The seed also shifts the 7 s cycle, of which the first 3.5 s sound. With seed 1 the tone
      // runs from 0 to 2.5 s and again from 6 s; with seed 4 it runs from 3 to 6.5 s. The two
      // sides of the call thus mostly take turns, with a short overlap.
      bool on = std::fmod(at + seed, 7.0) < 3.5;
      // The noise is added in the pauses too, so they hold hiss and not digital zeros.
      s = (on ? level * static_cast<float>(std::sin(2 * M_PI * freq * at)) : 0.0f) + noise(rng);
    }
    (*w)->write(block, 1, 48000, t);
  }
  (*w)->close();
  return true;
}

// Runs args[0] with the rest as its arguments and waits. Gives the exit code, or -1 when the
// program could not be run at all, so callers need only compare with 0.
int run(const std::vector<std::string>& args) {
  auto ran = process::run(process::Command(args[0], {args.begin() + 1, args.end()}));
  return ran ? ran->status.code : -1;
}

// The "file:" prefix keeps ffmpeg from reading a colon in a path as a protocol, and -y lets each
// round overwrite the file of the one before.
std::vector<std::string> default_encode(const fs::path& wav, const fs::path& m4a) {
  return {mix::kEncoder, "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", "file:" + wav.string(),
          "-c:a", "aac", "-b:a", "96k", "-f", "ipod", "file:" + m4a.string()};
}

// 16-bit mono samples at 48 kHz of any audio file, through ffmpeg.
std::optional<std::vector<int16_t>> decoded(const fs::path& in, const fs::path& scratch) {
  // Raw s16le has no header, so the scratch file's bytes are the samples and nothing else.
  if (run({mix::kEncoder, "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", "file:" + in.string(), "-f",
           "s16le", "-ac", "1", "-ar", "48000", "file:" + scratch.string()}) != 0)
    return std::nullopt;
  std::ifstream f(scratch, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<int16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

// The source's power over the difference's, in dB, over what both hold.
double snr(const std::vector<int16_t>& source, const std::vector<int16_t>& coded) {
  // A decoded AAC file can be longer than its source because the codec works in whole frames; the
  // surplus is left out. Sample i is compared with sample i, so a shift in time would count as
  // noise.
  std::size_t n = std::min(source.size(), coded.size());
  double signal = 0, noise = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double d = double(source[i]) - double(coded[i]);
    signal += double(source[i]) * source[i];
    noise += d * d;
  }
  // A signal with 100 times the power of the noise gives 20 dB. With no difference at all the
  // division has no meaning, so the answer is infinity.
  return noise > 0 ? 10 * std::log10(signal / noise) : INFINITY;
}

// Our encode's and the default encode's SNR on one WAV, or none.
struct Snr {
  double ours, plain;
};
// Decodes the WAV once as the source, encodes it both ways, and measures both results against that
// one source. Any step that fails gives none, never half a result.
std::optional<Snr> compare(const fs::path& wav, const fs::path& dir) {
  auto source = decoded(wav, dir / "source.raw");
  if (!source) return std::nullopt;
  if (run(default_encode(wav, dir / "plain.m4a")) != 0) return std::nullopt;
  // Ours: mix::finish of one side holding this sound.
  fs::path base = dir / "snr call";
  // Each sound reuses the same base. A second side or an m4a left by the sound before must not be
  // taken for this one's.
  fs::remove(mix::with(base, "mac.wav"));
  fs::remove(mix::with(base, "m4a"));
  {
    // The scope ends the writer and frees the samples before mix::finish reads the side.
    auto pcm = decoded(wav, dir / "side.raw");
    if (!pcm) return std::nullopt;
    auto w = SideWriter::create(mix::with(base, "mic.wav"), 0);
    if (!w) return std::nullopt;
    std::vector<float> block;
    for (std::size_t at = 0; at < pcm->size(); at += 4800) {
      // The last block may be short: 10,000 samples go out as 4,800, 4,800 and 400.
      std::size_t len = std::min<std::size_t>(4800, pcm->size() - at);
      block.assign(len, 0);
      for (std::size_t i = 0; i < len; ++i) block[i] = float((*pcm)[at + i]) / 32767.0f;
      (*w)->write(block, 1, 48000, double(at + len) / 48000.0);
    }
    (*w)->close();
  }
  if (!mix::finish(base)) return std::nullopt;
  auto ours = decoded(mix::with(base, "m4a"), dir / "ours.raw");
  auto plain = decoded(dir / "plain.m4a", dir / "plain.raw");
  if (!ours || !plain) return std::nullopt;
  return Snr{snr(*source, *ours), snr(*source, *plain)};
}

// Spoken words at 48 kHz, where espeak-ng is installed.
bool make_speech(const fs::path& wav, const fs::path& dir) {
  const char* espeak = "/usr/bin/espeak-ng";
  // Without espeak-ng this gives false, and main leaves the sound out instead of failing.
  if (!fs::exists(espeak)) return false;
  std::string words =
      "The quarterly review covers the budget, the hiring plan and the launch dates. We agreed to move the launch "
      "to March, to hire two more engineers, and to ask Priya for the numbers before Friday. Open question: who "
      "owns the migration of the old accounts, and when does support hear about it?";
  fs::path raw = dir / "speech22.wav";
  if (run({espeak, "-w", raw.string(), words}) != 0) return false;
  // The synthesiser picks its own rate, so its file is converted to the 48 kHz mono that the other
  // sounds have.
  return run({mix::kEncoder, "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", "file:" + raw.string(),
              "-ar", "48000", "-ac", "1", "file:" + wav.string()}) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  double minutes = argc > 1 ? std::atof(argv[1]) : 60;
  // A folder named by the caller is kept at the end; only the default one is deleted.
  fs::path dir = argc > 2 ? argv[2] : fs::temp_directory_path() / "kavro-mix-bench";
  fs::create_directories(dir);
  auto base = dir / "20250314 093005 call";
  double seconds = minutes * 60;
  std::printf("writing two sides of %.0f s...\n", seconds);
  if (!make_side(mix::with(base, "mic.wav"), seconds, 220, 1) || !make_side(mix::with(base, "mac.wav"), seconds, 330, 4)) {
    std::fprintf(stderr, "could not write the sides in %s\n", dir.c_str());
    return 1;
  }
  fs::remove(mix::with(base, "m4a"));

  auto t = std::chrono::steady_clock::now();
  // Mixed once, outside the rounds: the resulting WAV is what the default encode reads in every
  // round.
  auto mixed = mix::mix({mix::with(base, "mic.wav"), mix::with(base, "mac.wav")}, dir / "alone.wav");
  double mix_only = since(t);
  if (!mixed) {
    std::fprintf(stderr, "%s\n", mixed.error().full().c_str());
    return 1;
  }
  // The machine may be shared: alternate the two and keep the best of each.
  int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  double encoder = 1e300, whole = 1e300;
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    t = std::chrono::steady_clock::now();
    // The default encode gets a finished mix, while mix::finish below must also do the mixing
    // within its time.
    int rc = run(default_encode(dir / "alone.wav", dir / "alone.m4a"));
    double e = since(t);
    if (rc != 0) {
      std::fprintf(stderr, "the encoder failed\n");
      return 1;
    }
    // Removed before the clock starts, so that the deletion is not timed.
    fs::remove(mix::with(base, "m4a"));
    t = std::chrono::steady_clock::now();
    auto done = mix::finish(base);
    double w = since(t);
    if (!done) {
      std::fprintf(stderr, "%s\n", done.error().full().c_str());
      return 1;
    }
    std::printf("round %d: default encode %.2f s, mix + encode %.2f s (%.3fx)\n", round + 1, e, w, w / e);
    std::fflush(stdout);
    encoder = std::min(encoder, e);
    whole = std::min(whole, w);
    // The two runs of a round are neighbours in time and share much the same load; the two best
    // times may come from different rounds.
    ratios.push_back(w / e);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("mix alone: %.2f s\n", mix_only);
  std::printf("best default encode of the mixed WAV: %.2f s\n", encoder);
  std::printf("mix + encode (mix::finish): best %.2f s; ratio min %.3fx median %.3fx max %.3fx (goal <= 0.9x)\n",
              whole, ratios.front(), ratios[ratios.size() / 2], ratios.back());

  // The sound: our encode against the default one, each against its source.
  fs::path snr_dir = dir / "snr";
  fs::create_directories(snr_dir);
  fs::path quiet = snr_dir / "quiet.wav", speech = snr_dir / "speech.wav";
  // The call's path is listed before its file exists; the block below makes it. The other sounds
  // are added once they are made.
  std::vector<std::pair<std::string, fs::path>> sounds{{"mixed call (1 min)", snr_dir / "call.wav"}};
  {
    auto mixed_into = [](const std::vector<fs::path>& sides, const fs::path& out) {
      auto m = mix::mix(sides, out);
      if (!m) std::fprintf(stderr, "%s\n", m.error().full().c_str());
      return bool(m);
    };
    fs::path b = snr_dir / "short call";
    make_side(mix::with(b, "mic.wav"), 60, 220, 1);
    make_side(mix::with(b, "mac.wav"), 60, 330, 4);
    if (!mixed_into({mix::with(b, "mic.wav"), mix::with(b, "mac.wav")}, sounds[0].second)) return 1;
    fs::path q = snr_dir / "quiet side";
    // A level of 0.002 is about 66 steps of a 16-bit sample, and the hiss spreads by about 16.
    make_side(mix::with(q, "mic.wav"), 60, 220, 2, 0.002f, 0.0005f);
    if (!mixed_into({mix::with(q, "mic.wav")}, quiet)) return 1;
    sounds.emplace_back("near-silence", quiet);
    if (make_speech(speech, snr_dir)) sounds.emplace_back("speech (espeak-ng)", speech);
    else std::printf("speech: espeak-ng is not installed, left out\n");
  }
  bool within = true;
  for (const auto& [name, wav] : sounds) {
    auto s = compare(wav, snr_dir);
    if (!s) {
      std::fprintf(stderr, "%s: could not encode or decode\n", name.c_str());
      return 1;
    }
    double diff = s->ours - s->plain;
    // One miss keeps this false for good. Ours at 20.1 dB beside 20.7 dB is -0.6, a miss. It
    // changes the printed verdict, not the exit code.
    within = within && diff >= -0.5;
    std::printf("SNR %s: ours %.2f dB, default encode %.2f dB, difference %+.2f dB (goal >= -0.5 dB)\n",
                name.c_str(), s->ours, s->plain, diff);
  }
  std::printf("SNR within 0.5 dB of the default encode on every sound: %s\n", within ? "yes" : "no");
  if (argc <= 2) fs::remove_all(dir);
  return 0;
}
