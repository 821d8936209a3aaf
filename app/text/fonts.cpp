/*
 * Turns font data linked into the program into a table that the text code can search by family.
 * Each font is reached through a pair of external symbols marking its first byte and its end, and
 * the table stores views between them, so no font data is copied.
 */
#include "app/text/fonts.h"

// Declares the two symbols of one font with C linkage, so their names reach the linker unmangled.
// A name without matching data fails at link time.
#define KAVRO_FONT(sym)                     \
  extern "C" const char kavro_font_##sym[]; \
  extern "C" const char kavro_font_##sym##_end[];
KAVRO_FONT(Inter_Regular)
KAVRO_FONT(Inter_Medium)
KAVRO_FONT(Inter_SemiBold)
KAVRO_FONT(Inter_Bold)
KAVRO_FONT(InterTabular_Regular)
KAVRO_FONT(InterTabular_Medium)
KAVRO_FONT(InterTabular_SemiBold)
KAVRO_FONT(InterTabular_Bold)
KAVRO_FONT(FamiljenGrotesk_Regular)
KAVRO_FONT(FamiljenGrotesk_Medium)
KAVRO_FONT(FamiljenGrotesk_SemiBold)
KAVRO_FONT(FamiljenGrotesk_Bold)
#undef KAVRO_FONT

namespace text {

namespace {
// The length is end minus begin, so end is one past the last byte.
std::string_view bytes(const char* begin, const char* end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}
}  // namespace

const std::vector<FontFile>& font_files() {
#define F(name, family, weight, sym) \
  FontFile{name, family, weight, bytes(kavro_font_##sym, kavro_font_##sym##_end)}
  // Built on the first call and kept until exit, so references to it stay valid.
  static const std::vector<FontFile> files{
      F("Inter-Regular", "Inter", 400, Inter_Regular),
      F("Inter-Medium", "Inter", 500, Inter_Medium),
      F("Inter-SemiBold", "Inter", 600, Inter_SemiBold),
      F("Inter-Bold", "Inter", 700, Inter_Bold),
      F("InterTabular-Regular", "Inter Tabular", 400, InterTabular_Regular),
      F("InterTabular-Medium", "Inter Tabular", 500, InterTabular_Medium),
      F("InterTabular-SemiBold", "Inter Tabular", 600, InterTabular_SemiBold),
      F("InterTabular-Bold", "Inter Tabular", 700, InterTabular_Bold),
      F("FamiljenGrotesk-Regular", "Familjen Grotesk", 400, FamiljenGrotesk_Regular),
      F("FamiljenGrotesk-Medium", "Familjen Grotesk", 500, FamiljenGrotesk_Medium),
      F("FamiljenGrotesk-SemiBold", "Familjen Grotesk", 600, FamiljenGrotesk_SemiBold),
      F("FamiljenGrotesk-Bold", "Familjen Grotesk", 700, FamiljenGrotesk_Bold),
  };
#undef F
  return files;
}

}  // namespace text
