#include "core/transcript.h"

#include <gtest/gtest.h>

#include "core/files.h"
#include "tests/support/temp_dir.h"

using library::Transcript;

TEST(TranscriptRecord, Reads) {
  auto t = Transcript::parse(R"({
  "speakers": [
    {"label": "S1", "name": "Lena", "display": "Lena", "confidence": "high", "confirmed": true,
     "source": "voice", "is_owner": true, "sure": null, "evidence": "said so", "samples": [1, 2]},
    {"label": "S2"}
  ],
  "turns": [
    {"i": 0, "speaker": "S1", "start": 12, "end": 14.5, "text": "Hello"},
    {"text": "only text"},
    [3, "S2", 1.5]
  ],
  "language": "en"
})");
  ASSERT_TRUE(t) << t.error().full();
  ASSERT_EQ(t->speakers.size(), 2u);
  EXPECT_EQ(t->speakers[0].name, "Lena");
  EXPECT_TRUE(t->speakers[0].confirmed);
  EXPECT_TRUE(t->speakers[0].is_owner);
  EXPECT_FALSE(t->speakers[0].sure);
  Speaker s2;
  s2.label = "S2";
  EXPECT_EQ(t->speakers[1], s2);
  ASSERT_EQ(t->turns.size(), 3u);
  EXPECT_EQ(t->turns[0], (library::Turn{0, "S1", 12.0, 14.5, "Hello"}));
  EXPECT_EQ(t->turns[1], (library::Turn{0, "", 0, 0, "only text"}));
  EXPECT_EQ(t->turns[2], (library::Turn{3, "S2", 1.5, 0, ""}));

  auto empty = Transcript::parse("{}");
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, Transcript{});
}

TEST(TranscriptRecord, BadInputs) {
  const char* cases[] = {
      R"({"speakers": [{"confirmed": null}]})",
      R"({"speakers": [{"confidence": 0.9}]})",
      R"({"speakers": [{"label": null}]})",
      R"({"speakers": ["S1"]})",
      R"({"speakers": null})",
      R"({"turns": [{"i": 1.5}]})",
      R"({"turns": [{"i": 2.0}]})",
      R"({"turns": [{"start": "1"}]})",
      R"({"turns": [{"end": null}]})",
      R"({"turns": [{"text": "a", "text": "b"}]})",
      R"({"turns": [], "turns": []})",
      R"({"turns": [[1, "S1", 0, 1, "x", "surplus"]]})",
      R"([[], [], []])",
      "null",
  };
  for (const char* text : cases) EXPECT_FALSE(Transcript::parse(text)) << text;
  auto dup = Transcript::parse(R"({"turns": [{"text": "a", "text": "b"}]})");
  EXPECT_NE(dup.error().cause().find("`text`"), std::string::npos);
}

TEST(TranscriptRecord, NanStartStaysUnreadable) {
  TempDir dir;
  auto p = dir.write("transcript.json", R"({"turns": [{"start": NaN, "text": "x"}]})");
  auto t = files::read<Transcript>(p);
  ASSERT_FALSE(t);
  EXPECT_EQ(t.error().message(), "parsing " + p.string());
  EXPECT_NE(t.error().cause().find("line 1 column 22"), std::string::npos) << t.error().full();
}
