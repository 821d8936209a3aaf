/*
 * Checks how transcript JSON becomes a Transcript: which shapes are read, which are refused and
 * what the errors say. The first tests parse literals and compare fields, then change a copy to
 * show that the original keeps its values. One test goes through files::read, to see how a parse
 * error is reported for a file. The last runs a long list of good and broken texts through parse,
 * parse_padded and parse_by_reader, and requires the same result from all three.
 */
#include "core/transcript.h"

#include <cmath>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/files.h"
#include "tests/support/temp_dir.h"

using library::Transcript;

TEST(TranscriptRecord, Reads) {
  // The sample mixes full and sparse records: a speaker with just a label, a turn with just a text
  // and a turn written as an array. The keys samples and language have no check below; they are
  // there to show that extra keys do not make parsing fail.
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
  EXPECT_EQ(t->speakers[0].confidence, "high");
  EXPECT_EQ(t->speakers[0].source, "voice");
  EXPECT_EQ(*t->speakers[0].evidence, "said so");
  EXPECT_EQ(t->speakers[0].label, "S1");
  EXPECT_EQ(t->speakers[0].display, "Lena");
  EXPECT_TRUE(t->speakers[1].display.empty());
  EXPECT_EQ(t->speakers[1].display.str(), "");
  // The label, name, display, confidence and source are kept once for the
  // process: a speaker named again is the copy's own.
  EXPECT_EQ(&t->speakers[0].display.str(), &*t->speakers[0].name);
  // The copy is changed through each kind of value a field accepts: literal, std::string,
  // string_view, nullopt and optional. After each round the original must still read as before,
  // since texts may be shared between the two.
  Transcript renamed = *t;
  renamed.speakers[0].display = "Lena Berg";
  renamed.speakers[1].label = std::string("S3");
  EXPECT_EQ(t->speakers[0].display, "Lena");
  EXPECT_EQ(t->speakers[1].label, "S2");
  EXPECT_EQ(renamed.speakers[0].display, "Lena Berg");
  EXPECT_NE(renamed, *t);
  // Putting the old texts back must make the two equal again, whatever type the text was assigned
  // from.
  renamed.speakers[0].display = std::string_view("Lena");
  renamed.speakers[1].label = "S2";
  EXPECT_EQ(renamed, *t);
  renamed.speakers[0].name = std::string("Lena Berg");
  renamed.speakers[0].confidence = std::nullopt;
  renamed.speakers[1].name = std::optional<std::string>("Lena");
  EXPECT_EQ(*t->speakers[0].name, "Lena");
  EXPECT_EQ(t->speakers[0].confidence, "high");
  EXPECT_FALSE(t->speakers[1].name);
  EXPECT_EQ(renamed.speakers[0].name.value_or(""), "Lena Berg");
  EXPECT_FALSE(renamed.speakers[0].confidence);
  EXPECT_EQ(renamed.speakers[1].name, t->speakers[0].name);
  EXPECT_NE(renamed, *t);
  renamed.speakers[0].name = "Lena";
  renamed.speakers[0].confidence = "high";
  renamed.speakers[1].name.reset();
  EXPECT_EQ(renamed, *t);
  // A speaker read from just a label must equal a default one with that label set, so absent keys
  // leave the defaults.
  Speaker s2;
  s2.label = "S2";
  EXPECT_EQ(t->speakers[1], s2);
  ASSERT_EQ(t->turns.size(), 3u);
  EXPECT_EQ(t->turns[0], (library::Turn{0, "S1", 12.0, 14.5, "Hello"}));
  EXPECT_EQ(t->turns[1], (library::Turn{0, "", 0, 0, "only text"}));
  // Array items fill the fields in order, i, speaker, start, end, text. With three items, end
  // stays 0 and text stays empty.
  EXPECT_EQ(t->turns[2], (library::Turn{3, "S2", 1.5, 0, ""}));

  auto empty = Transcript::parse("{}");
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, Transcript{});
}

TEST(TranscriptRecord, BadInputs) {
  // Each text breaks one rule: null or another type where the field does not take it, a repeated
  // key, a surplus array item or a wrong outer shape. A whole number written as 2.0 is still
  // refused for i, while start takes an integer such as 12.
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
  // The cause has to name the repeated key, so that a user can find it in the file.
  auto dup = Transcript::parse(R"({"turns": [{"text": "a", "text": "b"}]})");
  EXPECT_NE(dup.error().cause().find("`text`"), std::string::npos);
}

TEST(TranscriptRecord, NanStartStaysUnreadable) {
  TempDir dir;
  // NaN is not JSON. Its N is the 22nd character of the line, which is the column checked below.
  auto p = dir.write("transcript.json", R"({"turns": [{"start": NaN, "text": "x"}]})");
  auto t = files::read<Transcript>(p);
  ASSERT_FALSE(t);
  // The message says which file was being parsed; the position inside it belongs to the cause.
  EXPECT_EQ(t.error().message(), "parsing " + p.string());
  EXPECT_NE(t.error().cause().find("line 1 column 22"), std::string::npos) << t.error().full();
}

// parse reads the common shape on a faster path and falls back on the pull
// reader for the rest: both give the same transcript, or both fail.
TEST(TranscriptRecord, FastPathAgreesWithReader) {
  std::string many = R"({"speakers": [{"label": "S1", "display": "Zoé"}], "turns": [)";
  // Turn 5, for example, gets speaker S2, start 5.25 and end 6.5. The text holds escaped quotes
  // and multi-byte letters, and the separator has a line break, so a long input also exercises
  // these.
  for (int i = 0; i < 200; ++i)
    many += fmt::format(R"({}{{"i": {}, "speaker": "S{}", "start": {}.25, "end": {}.5, "text": "naïve \"café\" {}"}})",
                        i ? ",\n " : "", i, i % 3, i, i + 1, i);
  many += "]}";
  // No case says whether it should parse; the reader's result is the expectation. The type is
  // std::string, not const char*, because one case ends in a zero byte that would otherwise be
  // lost.
  const std::string cases[] = {
      many,
      "{}",
      R"({"speakers": [], "turns": []})",
      R"({"speakers": [{"label": "S1", "name": null, "display": "S1", "confidence": null, "confirmed": false,
                        "source": null, "is_owner": false, "sure": null, "evidence": null}]})",
      R"({"speakers": [{"label": "S1", "name": "Lena", "display": "Lena", "confidence": "high", "confirmed": true,
                        "source": "voice", "is_owner": true, "sure": true, "evidence": "said so"}]})",
      R"({"speakers": [{"label": "S1", "samples": [1, {"a": [null]}]}], "language": "en", "extra": {"x": 1}})",
      R"({"turns": [{"i": 0, "start": 0, "end": -0}]})",
      R"({"turns": [{"start": -0.0, "end": 0.0}]})",
      R"({"turns": [{"start": 1e-400, "end": -1e-400}]})",
      R"({"turns": [{"start": 4.9e-324, "end": 2.2250738585072011e-308}]})",
      R"({"turns": [{"start": 9223372036854775807, "end": 18446744073709551615}]})",
      R"({"turns": [{"start": 123456789012345678901234567890}]})",
      R"({"turns": [{"start": 1e400}]})",
      R"({"turns": [{"i": 9223372036854775808}]})",
      R"({"turns": [{"i": -9223372036854775808}]})",
      R"({"turns": [{"i": 1.0}]})",
      R"({"turns": [{"i": -0}]})",
      R"({"turns": [{"text": "a\u00e9\ud83d\ude00\n\t\"\\\/"}]})",
      R"({"turns": [{"text": "\ud800"}]})",
      R"({"turns": [{"text": "\udc00"}]})",
      "{\"turns\": [{\"text\": \"a\x01\"}]}",
      "{\"turns\": [{\"text\": \"a\nb\"}]}",
      "{\"turns\": [{\"text\": \"\xff\"}]}",
      "{\"turns\": [{\"text\": \"\xc3\xa9\"}]}",
      "\xef\xbb\xbf{}",
      R"({"turns": [{"text": "a", "text": "b"}]})",
      R"({"turns": [], "turns": []})",
      R"({"x": 1, "x": 2})",
      R"({"turns": [[3, "S2", 1.5]]})",
      R"({"turns": [{"speaker": null}]})",
      R"({"speakers": null})",
      R"({"speakers": [{"sure": 1}]})",
      R"([[], []])",
      "{} x",
      "{}  \n",
      "",
      R"({"turns": [{"start": NaN}]})",
      R"({"turns": [{"start": 1,}]})",
      R"({"turns": [{"i": 1 "text": "a"}]})",
      R"({"turns": [{"i": 1,, "text": "a"}]})",
      R"({"turns": [{"i": 1}}]})",
      R"({"turns": [{"i": 1}])",
      R"({"turns": [{"i": 1})",
      R"({"turns": [{"i": 1})",
      R"({"turns": [{"i": 1}]]})",
      R"({"turns": [{"i" 1}]})",
      R"({"turns": [{1: 1}]})",
      R"({"turns": [{"i": 01}]})",
      R"({"turns": [{"start": 1.5x}]})",
      R"({"turns": [{"start": -}]})",
      R"({"turns": [{"start": .5}]})",
      R"({"turns": [{"start": 1.}]})",
      R"({"turns": [{"start": +1}]})",
      R"({"turns": [{"start": 1e5, "end": 2.5E-3}]})",
      R"({"speakers": [{"is_owner": truex}]})",
      R"({"speakers": [{"is_owner": nul}]})",
      R"({"speakers": [{"name": nullx}]})",
      R"({"speakers": [null]})",
      R"({"speakers": [{"label": "S1", "": 1}]})",
      R"({"turns": [{"text": "x"} {"text": "y"}]})",
      R"({"turns": [{"text": "x"},]})",
      R"({"turns": [,{"text": "x"}]})",
      R"({"turns": [{"text": "x"}], })",
      R"({"turns": [{"text": "x"}]} {})",
      R"({"turns": [{"text": "x"}]}])",
      R"({"turns": [{"text": "x"}]}})",
      " \n\t{\r\n\"turns\"\t:\n[ ] } \n",
      R"({"turns": [{"text": "x"}]})" + std::string("\0", 1),
      R"({"turns": [{"text": "unclosed}]})",
      R"({"u": )" + std::string(40, '[') + std::string(40, ']') + "}",
      R"({"u": )" + std::string(200, '[') + std::string(200, ']') + "}",
  };
  for (const std::string& text : cases) {
    auto plain = Transcript::parse_by_reader(text);
    // Text with room after it, as the file readers hand it over, is parsed in place.
    std::string room = text;
    // reserve adds capacity without changing the size, so the text itself stays the same and just
    // has kPadding bytes of room behind it.
    room.reserve(text.size() + files::kPadding);
    for (auto fast : {Transcript::parse(text), Transcript::parse_padded(room)}) {
      ASSERT_EQ(fast.has_value(), plain.has_value()) << text;
      if (!plain) {
        // Failures must match down to the full error text, so nobody can tell from a message which
        // path was taken.
        EXPECT_EQ(fast.error().full(), plain.error().full()) << text;
        // Neither result holds a transcript here, so the comparisons below must be skipped.
        continue;
      }
      EXPECT_EQ(*fast, *plain) << text;
      // Stops the test on a mismatch, because the loop indexes both lists by the size of one.
      ASSERT_EQ(fast->turns.size(), plain->turns.size());
      for (std::size_t i = 0; i < plain->turns.size(); ++i) {
        // -0.0 == 0.0 is true, so comparing values would not notice a lost sign. Cases such as
        // \"end\": -0 and \"end\": -1e-400 need signbit to show a difference between the paths.
        EXPECT_EQ(std::signbit(fast->turns[i].start), std::signbit(plain->turns[i].start)) << text;
        EXPECT_EQ(std::signbit(fast->turns[i].end), std::signbit(plain->turns[i].end)) << text;
      }
    }
  }
}
