/*
 * Turns plain values into the texts of the settings rows. One overload of voice_memos_line() reads
 * the disk: it finds and lists the folder, then hands the outcome to the other overload, which
 * picks the words and the problem mark. The remaining functions format what they are given and
 * fall back to something showable when a code is unknown or a date is absent.
 */
#include "app/model/settings_form.h"

#include <array>
#include <utility>

#include <fmt/format.h>

namespace settings_form {

std::string language_name(std::string_view code) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> names{{
      {"auto", "As spoken"}, {"en", "English"}, {"fr", "French"}, {"de", "German"},
      {"es", "Spanish"}, {"it", "Italian"}, {"nl", "Dutch"}, {"pt", "Portuguese"},
  }};
  for (const auto& [c, name] : names)
    if (c == code) return std::string(name);
  return std::string(code);
}

Line voice_memos_line(const std::optional<std::expected<std::size_t, MemosProblem>>& listed) {
  static const char* missing = "There is no Sound Recorder folder on this computer yet.";
  if (!listed) return {missing, true};
  // The optional comes first, then the result inside it: an empty optional and a Missing error
  // both end in the same text.
  if (!*listed) {
    if (listed->error() == MemosProblem::Missing) return {missing, true};
    return {"kavro can't read the Sound Recorder folder. Check that kavro may read that folder.", true};
  }
  std::size_t n = **listed;
  return {fmt::format("Reading Sound Recorder: {} recording{}.", n, n == 1 ? "" : "s"), false};
}

Line voice_memos_line() {
  auto folder = voice_memos::folder();
  std::error_code ec;
  // With ec passed, exists() reports a failed look as false instead of throwing, so such a path
  // counts as no folder.
  if (!folder || !std::filesystem::exists(*folder, ec)) return voice_memos_line(std::nullopt);
  auto listed = voice_memos::list(*folder);
  if (!listed) return voice_memos_line(std::unexpected(listed.error()));
  return voice_memos_line(listed->size());
}

Line import_line(const moment::Local& at, std::size_t count, const std::optional<std::string>& error) {
  // An error wins over the count, which is then left out.
  if (error) return {*error, true};
  std::string time = moment::hh_mm(at);
  if (count == 0) return {fmt::format("Checked at {}: nothing new.", time), false};
  if (count == 1) return {fmt::format("Checked at {}: 1 recording put in line.", time), false};
  return {fmt::format("Checked at {}: {} recordings put in line.", time, count), false};
}

std::string since_date(const std::optional<std::string>& text, const moment::Date& today) {
  moment::Date d = today;
  // Today stays in place unless the text both exists and parses.
  if (text)
    if (auto m = moment::parse(*text)) d = m->date;
  return fmt::format("{} {} {} {}", moment::weekday_short(moment::weekday(d)), d.day, moment::month_short(d.month),
                     d.year);
}

}  // namespace settings_form
