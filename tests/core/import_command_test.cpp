// kavro-import's printed answer: the text report shows what --json shows.
#include "core/import_command.h"

#include <gtest/gtest.h>

TEST(ImportAnswer, TextReportEscapesControlCharactersAsJsonDoes) {
  struct Case {
    std::string line, shown;
  } cases[] = {
      {"imported Plain as x", "imported Plain as x"},
      {"imported Two\nlines as x", "imported Two\\nlines as x"},
      {"imported \x1b[31mred\x1b[0m as x", "imported \\u001b[31mred\\u001b[0m as x"},
      {"tab\there, cr\r, bell\a, nul" + std::string(1, '\0'), "tab\\there, cr\\r, bell\\u0007, nul\\u0000"},
      {"Été · 会议", "Été · 会议"},
  };
  for (const auto& c : cases) {
    Imported r;
    r.report = {c.line};
    EXPECT_EQ(import_command::answer(r, false), c.shown + "\n") << c.shown;
    // The JSON answer holds the same escapes.
    std::string json = import_command::answer(r, true);
    if (c.line != c.shown) {
      EXPECT_NE(json.find(c.shown.substr(c.shown.find('\\'), 6)), std::string::npos) << json;
    }
  }
}
