// The tray icon's picture: eight rounded sound bars, still when idle and
// moving with the input level while a recording runs.
#pragma once

#include <cstdint>
#include <vector>

namespace tray {

inline constexpr int kPictureWidth = 34;
inline constexpr int kPictureHeight = 32;

// RGBA, 8 bits per channel, rows top to bottom; every pixel black with the
// shape in the alpha channel. level: the louder input, 0…1; seconds: the
// recording time (0 when idle).
std::vector<std::uint8_t> picture(bool recording, double level, double seconds);

// Bar i's full height in points for those inputs.
double bar_height(int i, bool recording, double level, double seconds);

}  // namespace tray
