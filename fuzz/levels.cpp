// A recording's levels: levels.json when it is newer than audio.wav, else
// the levels computed from the WAV (its header and samples as given), and
// the strip drawn from them.
#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>

#include "fuzz/fuzz.h"
#include "record/levels.h"

namespace {

// A mono 16-bit WAV of `frames` silent frames at 8000 Hz.
std::string silent_wav(uint32_t frames) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  std::string w = "RIFF" + u32(36 + 2 * frames) + "WAVEfmt " + u32(16);
  w += std::string{1, 0, 1, 0} + u32(8000) + u32(16000) + std::string{2, 0, 16, 0};
  return w + "data" + u32(2 * frames) + std::string(2 * frames, '\0');
}

void stamp(const std::filesystem::path& p, time_t seconds) {
  struct timespec t[2] = {{seconds, 0}, {seconds, 0}};
  utimensat(AT_FDCWD, p.c_str(), t, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the file the rest is: even levels.json, odd audio.wav.
  const bool json = data[0] % 2 == 0;
  std::string_view rest = fuzz::text(data + 1, size - 1);
  auto folder = fuzz::scratch() / "rec";
  std::filesystem::remove_all(folder);
  if (json) {
    fuzz::put(folder / "audio.wav", silent_wav(4000));
    fuzz::put(folder / "levels.json", rest);
    stamp(folder / "audio.wav", 1000000000);
    stamp(folder / "levels.json", 1000000100);
  } else {
    fuzz::put(folder / "audio.wav", rest);
  }

  std::optional<std::vector<float>> levels = levels::load(folder);
  if (!json) {
    if (auto wav = Wav::open(folder / "audio.wav"); wav && wav->frames() > 0) {
      FUZZ_CHECK(levels && levels->size() == 1000, "a WAV that opens gave no levels");
      for (float v : *levels) FUZZ_CHECK(v >= 0 && v <= 1);
      (void)wav->duration();
    }
  }
  levels::Shown shown;
  shown.id = "rec";
  shown.folder = folder;
  shown.duration = 60;
  shown.speakers.resize(2);
  shown.speakers[0].label = "S1";
  shown.speakers[0].display = "Anna";
  shown.speakers[1].label = "S2";
  shown.speakers[1].is_owner = true;
  shown.turns.emplace(2);
  (*shown.turns)[0].speaker = "S1";
  (*shown.turns)[0].end = (*shown.turns)[1].start = 20;
  (*shown.turns)[1].speaker = "S2";
  (*shown.turns)[1].end = 60;
  levels::Strip strip = levels::strip(shown, levels, 60, 600);
  for (const auto& bar : strip.bars) FUZZ_CHECK(!std::isnan(bar.x) && bar.lane >= -1 && bar.lane <= 4);
  return 0;
}
