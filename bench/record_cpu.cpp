// CPU time of the recorder while it records two streams (a microphone and the
// computer's own sound) from a private PulseAudio daemon with null outputs.
// Usage: bench_record_cpu [seconds]  (default 60)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "bench/call_audio.h"
#include "bench/cpu_time.h"
#include "platform/audio/audio.h"
#include "record/recorder.h"
#include "tests/platform/audio_daemon.h"

// Runs the recorder from one thread by calling tick() about every 66 ms: first until it leaves
// Starting, then for the measured time, then until it is Idle again. The CPU figure is the
// difference of two process_cpu() readings around the middle loop, so starting and stopping are
// not in it. The session's sides are read before stop().
int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 60;
  testing_audio::Daemon daemon;
  if (!bench::use_daemon(daemon)) return 1;
  auto dir = daemon.dir / "calls";
  record::Recorder r(dir);
  r.start(std::nullopt);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (r.state() == record::RecorderState::Starting && std::chrono::steady_clock::now() < deadline) {
    r.tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(66));
  }
  if (r.state() != record::RecorderState::Recording) {
    std::fprintf(stderr, "the recording did not start\n");
    return 1;
  }
  // Sound on both sides for the whole run.
  std::optional<bench::Tones> tones;
  // Asked for five seconds more than the measured loop, so the sound does not run out before the
  // loop does.
  tones.emplace(daemon, seconds + 5);
  double cpu0 = bench::process_cpu();
  auto t0 = std::chrono::steady_clock::now();
  auto next = t0;
  size_t warnings = 0;
  while (std::chrono::steady_clock::now() - t0 < std::chrono::duration<double>(seconds)) {
    for (auto& e : r.tick())
      if (std::holds_alternative<record::Event::Warning>(e.what)) ++warnings;
    // Steps from the last deadline, not from now, so the time tick() takes does not stretch the
    // period.
    next += std::chrono::milliseconds(66);
    std::this_thread::sleep_until(next);
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double cpu = bench::process_cpu() - cpu0;
  auto base = r.session()->base();
  // Dividing by 48000 turns a count into seconds: 2,880,000 written gives 60.0.
  double mic = r.session()->side(record::Side::Mic).written() / 48000.0, mac = r.session()->side(record::Side::Mac).written() / 48000.0;
  tones.reset();
  std::printf("recorded %.1f s (microphone side %.1f s, computer side %.1f s), %zu warnings\n", wall, mic, mac,
              warnings);
  std::printf("recorder CPU: %.3f s in %.1f s = %.2f %% of one core (goal < 1 %%)\n", cpu, wall, 100 * cpu / wall);
  r.stop();
  while (r.state() != record::RecorderState::Idle) {
    r.tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(66));
  }
  return 0;
}
