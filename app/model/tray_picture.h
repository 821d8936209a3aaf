// The tray icon's picture: eight rounded sound bars, still when idle and
// moving with the input level while a recording runs.
#pragma once

#include <cstdint>
#include <vector>

namespace tray {

inline constexpr int kPictureWidth = 34;
inline constexpr int kPictureHeight = 32;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The bars' colour, and the colour of a thin line along their inner edge
// (none: the bars are filled to the rim).
struct Tone {
  Rgb bar;
  bool edged = false;
  Rgb edge;
};

// The template form: black, the shape in the alpha channel alone.
inline constexpr Tone kTemplate{};

// The desktop's colour scheme as the settings portal gives it
// (org.freedesktop.appearance color-scheme); Unknown when nothing answered.
enum class Scheme { Unknown, NoPreference, Dark, Light };
Scheme scheme_of(unsigned portal_value);

// Light bars on a dark panel, dark bars on a light one, each with an edge of
// the other tone so that a wrong guess still reads. The scheme decides; with
// no preference the panel counts as dark (the usual panels are dark whatever
// the windows are); Unknown falls back to the palette.
Tone tone_for(Scheme scheme, bool palette_dark);

// The contrast ratio of two colours (1 to 21), as WCAG reckons it.
double contrast(Rgb a, Rgb b);

// RGBA, 8 bits per channel, rows top to bottom, not premultiplied. level:
// the louder input, 0…1; seconds: the recording time (0 when idle).
std::vector<std::uint8_t> picture(bool recording, double level, double seconds, const Tone& tone = kTemplate);

// The same bars in a square of side × side pixels, as a tray is handed them
// (at ratio 1, in each size a panel asks for): the 17 × 16 point shape
// scaled to span nearly the whole width and centred both ways.
std::vector<std::uint8_t> square_picture(int side, bool recording, double level, double seconds,
                                         const Tone& tone = kTemplate);

// The sizes the tray is handed: those panels ask for.
inline constexpr int kTraySides[] = {16, 22, 24, 32, 48, 64};

// Bar i's full height in points for those inputs.
double bar_height(int i, bool recording, double level, double seconds);

}  // namespace tray
