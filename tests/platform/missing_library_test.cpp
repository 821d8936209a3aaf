// The libraries opened on first use, built here with file names that do not
// exist: the first use is an error that names the library, and so is the
// next one (nothing is half loaded).
#include <functional>

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/calendar_store.h"
#include "tests/support/temp_dir.h"

TEST(MissingLibrary, TheFirstUseSaysWhichLibraryFailedToLoad) {
  struct Case {
    const char* what;
    std::function<Result<>()> use;
    std::string said;
  } cases[] = {
      {"sound server", []() -> Result<> {
         TRY(audio::pulse()->inputs());
         return {};
       },
       "loading the sound server library libkavro-none-pulse.so.0: "},
  };
  for (const Case& c : cases) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      Result<> used = c.use();
      ASSERT_FALSE(used) << c.what;
      EXPECT_EQ(used.error().full().rfind(c.said, 0), 0u) << c.what << ": " << used.error().full();
    }
  }
}

// Without the calendar library each calendar file is skipped with one line
// that names the library; nothing else is read from it.
TEST(MissingLibrary, CalendarFilesAreSkippedNamingTheLibrary) {
  TempDir dir;
  dir.write("Work.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
  platform::IcsStore store(dir.path());
  for (int attempt = 0; attempt < 2; ++attempt) {
    testing::internal::CaptureStderr();
    store.refresh();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(store.access(), platform::CalendarAccess::NoCalendar);
    EXPECT_TRUE(store.calendars().empty());
    if (attempt == 0)
      EXPECT_EQ(said.rfind("Skipped the calendar file " + (dir.path() / "Work.ics").string() +
                               ": loading the calendar library libkavro-none-ical.so.3: ",
                           0),
                0u)
          << said;
    else
      EXPECT_EQ(said, "");  // said once, not at every look
  }
}
