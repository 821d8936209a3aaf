// Mixing and encoding a one-hour call, beside the encoder alone on the same
// mixed WAV. Usage: bench_mix_encode [minutes] [folder] [rounds]  (default 60, a temp folder, 3)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/process.h"
#include "record/mix.h"
#include "record/side.h"

namespace {

double since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// A side of speech-like bursts: a tone with noise, on and off every few seconds.
bool make_side(const std::filesystem::path& p, double seconds, double freq, unsigned seed) {
  auto w = SideWriter::create(p, 0);
  if (!w) return false;
  std::mt19937 rng(seed);
  std::normal_distribution<float> noise(0, 0.02f);
  std::vector<float> block(4800);
  uint64_t n = 0;
  for (double t = 0.1; t <= seconds + 1e-9; t += 0.1) {
    for (auto& s : block) {
      double at = n++ / 48000.0;
      bool on = std::fmod(at + seed, 7.0) < 3.5;
      s = (on ? 0.3f * static_cast<float>(std::sin(2 * M_PI * freq * at)) : 0.0f) + noise(rng);
    }
    (*w)->write(block, 1, 48000, t);
  }
  (*w)->close();
  return true;
}

int run(const std::vector<std::string>& args) {
  auto ran = process::run(process::Command(args[0], {args.begin() + 1, args.end()}));
  return ran ? ran->status.code : -1;
}

}  // namespace

int main(int argc, char** argv) {
  double minutes = argc > 1 ? std::atof(argv[1]) : 60;
  std::filesystem::path dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path() / "kavro-mix-bench";
  std::filesystem::create_directories(dir);
  auto base = dir / "20250314 093005 call";
  double seconds = minutes * 60;
  std::printf("writing two sides of %.0f s...\n", seconds);
  if (!make_side(mix::with(base, "mic.wav"), seconds, 220, 1) || !make_side(mix::with(base, "mac.wav"), seconds, 330, 4)) {
    std::fprintf(stderr, "could not write the sides in %s\n", dir.c_str());
    return 1;
  }
  std::filesystem::remove(mix::with(base, "m4a"));

  auto t = std::chrono::steady_clock::now();
  auto mixed = mix::mix({mix::with(base, "mic.wav"), mix::with(base, "mac.wav")}, dir / "alone.wav");
  double mix_only = since(t);
  if (!mixed) {
    std::fprintf(stderr, "%s\n", mixed.error().full().c_str());
    return 1;
  }
  // The machine may be shared: alternate the two and keep the best of each.
  int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  double encoder = 1e300, whole = 1e300;
  for (int round = 0; round < rounds; ++round) {
    t = std::chrono::steady_clock::now();
    int rc = run({mix::kEncoder, "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i",
                  "file:" + (dir / "alone.wav").string(), "-c:a", "aac", "-b:a", "96k", "-f", "ipod",
                  "file:" + (dir / "alone.m4a").string()});
    double e = since(t);
    if (rc != 0) {
      std::fprintf(stderr, "the encoder failed\n");
      return 1;
    }
    std::filesystem::remove(mix::with(base, "m4a"));
    t = std::chrono::steady_clock::now();
    auto done = mix::finish(base);
    double w = since(t);
    if (!done) {
      std::fprintf(stderr, "%s\n", done.error().full().c_str());
      return 1;
    }
    std::printf("round %d: encoder alone %.2f s, mix + encode %.2f s (%.3fx)\n", round + 1, e, w, w / e);
    std::fflush(stdout);
    encoder = std::min(encoder, e);
    whole = std::min(whole, w);
  }
  std::printf("mix alone: %.2f s\n", mix_only);
  std::printf("best encoder alone on the mixed WAV: %.2f s\n", encoder);
  std::printf("best mix + encode (mix::finish): %.2f s = %.3fx the encoder alone (goal <= 1.2x)\n", whole,
              whole / encoder);
  if (argc <= 2) std::filesystem::remove_all(dir);
  return 0;
}
