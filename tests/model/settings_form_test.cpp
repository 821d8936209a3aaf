#include "app/model/settings_form.h"

#include <cstdlib>

#include <gtest/gtest.h>

using settings_form::Line;

TEST(SettingsForm, LanguageNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"auto", "As spoken"}, {"en", "English"}, {"pt", "Portuguese"}, {"nl", "Dutch"}, {"sv", "sv"}, {"", ""}};
  for (const auto& [code, name] : cases) EXPECT_EQ(settings_form::language_name(code), name) << code;
}

TEST(SettingsForm, VoiceMemosLine) {
  using Listed = std::optional<std::expected<std::size_t, MemosProblem>>;
  const std::pair<Listed, Line> cases[] = {
      {std::nullopt, {"There is no Sound Recorder folder on this computer yet.", true}},
      {std::size_t(0), {"Reading Sound Recorder: 0 recordings.", false}},
      {std::size_t(1), {"Reading Sound Recorder: 1 recording.", false}},
      {std::size_t(3), {"Reading Sound Recorder: 3 recordings.", false}},
      {std::unexpected(MemosProblem::Missing), {"There is no Sound Recorder folder on this computer yet.", true}},
      {std::unexpected(MemosProblem::Unreadable),
       {"kavro can't read the Sound Recorder folder. Check that kavro may read that folder.", true}},
  };
  for (const auto& [listed, line] : cases) EXPECT_EQ(settings_form::voice_memos_line(listed), line) << line.text;
}

TEST(SettingsForm, ImportLine) {
  setenv("TZ", "Europe/Stockholm", 1);
  tzset();
  moment::Local at = *moment::parse("2026-12-30T09:05:00+01:00");
  EXPECT_EQ(settings_form::import_line(at, 0, std::nullopt), (Line{"Checked at 09:05: nothing new.", false}));
  EXPECT_EQ(settings_form::import_line(at, 1, std::nullopt), (Line{"Checked at 09:05: 1 recording put in line.", false}));
  EXPECT_EQ(settings_form::import_line(at, 12, std::nullopt),
            (Line{"Checked at 09:05: 12 recordings put in line.", false}));
  EXPECT_EQ(settings_form::import_line(at, 3, "The Pocket key was refused."),
            (Line{"The Pocket key was refused.", true}));
}

TEST(SettingsForm, SinceDateOrToday) {
  setenv("TZ", "Europe/Stockholm", 1);
  tzset();
  moment::Date today{2026, 12, 31};
  EXPECT_EQ(settings_form::since_date("2024-01-05T10:00:00+01:00", today), "Fri 5 Jan 2024");
  // Late on the 4th in New York is the 5th here.
  EXPECT_EQ(settings_form::since_date("2024-01-04T23:30:00-05:00", today), "Fri 5 Jan 2024");
  EXPECT_EQ(settings_form::since_date("yesterday", today), "Thu 31 Dec 2026");
  EXPECT_EQ(settings_form::since_date(std::nullopt, today), "Thu 31 Dec 2026");
}
