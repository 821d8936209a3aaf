#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/library_search.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

class Search : public ::testing::Test {
 protected:
  void recording(const std::string& id, const std::string& meta, const std::string& summary = "",
                 const std::string& transcript = "") {
    tmp.write("data/" + id + "/meta.json", meta);
    if (!summary.empty()) tmp.write("data/" + id + "/synthese.md", summary);
    if (!transcript.empty()) tmp.write("data/" + id + "/transcript.md", transcript);
  }
  std::vector<Json> find(const std::string& query, std::uint64_t limit = 10, std::optional<std::string> after = {},
                         std::optional<std::string> before = {}) {
    auto r = library::search(tmp / "data", query, after, before, limit);
    EXPECT_TRUE(r.has_value()) << r.error().full();
    return r ? *r : std::vector<Json>{};
  }
  static std::vector<std::string> ids(const std::vector<Json>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h["id"].get<std::string>());
    return out;
  }
  TempDir tmp;
};

TEST(SearchTerms, FoldedWordsInQueryOrder) {
  std::vector<std::string> got;
  for (const auto& t : search::terms("Zoé Budget, budget! ﬁn --")) got.push_back(t.text);
  EXPECT_EQ(got, (std::vector<std::string>{"zoe", "budget", "budget", "fin"}));
  EXPECT_TRUE(search::terms("  ?! ").empty());
}

TEST(SearchTerms, PrefixAndWholeWordMatching) {
  search::Term port{"port"};
  EXPECT_EQ(search::count("portland port-wine report sport _port port", port), 3u);
  EXPECT_EQ(search::count("été portée", search::Term{"portee"}), 0u);  // text must be folded first
  EXPECT_EQ(search::count("ete portee", search::Term{"portee"}), 1u);
  EXPECT_EQ(search::count("aaaa aa", search::Term{"aa"}), 2u);
  EXPECT_EQ(search::count("éport", port), 0u);  // é is a word character
  EXPECT_TRUE(search::whole_word("planning plan", search::Term{"plan"}));
  EXPECT_FALSE(search::whole_word("planning", search::Term{"plan"}));
  EXPECT_FALSE(search::whole_word("plané", search::Term{"plan"}));
}

TEST(SearchTerms, MatchesAtEveryPlaceOfLongText) {
  // Matches at each offset around the sixteen-byte steps, near the end too.
  for (std::size_t len : {1u, 2u, 3u, 7u, 16u, 17u, 40u}) {
    std::string word(len, 'q');
    word[0] = 'k';
    word[len - 1] = 'w';
    for (std::size_t at = 0; at < 70; ++at) {
      std::string text(at, '-');
      text += word;
      text += std::string(at % 19, '.');
      EXPECT_EQ(search::find(text, search::Term{word}), at) << len << " at " << at;
      EXPECT_EQ(search::count(text + " " + text, search::Term{word}), 2u);
      // A near miss (last byte differs) is not a match.
      std::string miss = text;
      miss[at + len - 1] = 'x';
      if (len > 1) {
        EXPECT_EQ(search::find(miss, search::Term{word}), std::string::npos);
      }
    }
  }
}

TEST_F(Search, ScoringFromTheRules) {
  // Title "Budget review with Zoe" matches both terms as whole words in the head.
  recording("a", R"({"title":"Budget review with Zoe"})");
  auto hits = find("Zoé Budget");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["matched"], Json::parse(R"(["zoe","budget"])"));
  EXPECT_EQ(hits[0]["excerpts"], Json::array());  // head matches give no excerpts

  // 80 body matches cap at 50 points (1050); a whole title word scores 1300,
  // one more body match 1301.
  std::string many;
  for (int i = 0; i < 80; ++i) many += "[00:0" + std::to_string(i % 10) + "] the budget\n";
  recording("b", "{}", "", many);
  recording("c", R"({"title":"Budget"})", "Budget line.\n");
  hits = find("budget");
  EXPECT_EQ(ids(hits), (std::vector<std::string>{"c", "a", "b"}));

  // Duplicate terms count twice and are listed twice.
  tmp.write("data/a/meta.json", "{}");
  hits = find("budget budget", 1);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["matched"], Json::parse(R"(["budget","budget"])"));
}

TEST_F(Search, WholeWordPointsAloneSeparateAPair) {
  // Both heads hold the term once and nothing else differs but the whole
  // word: without its 100 points the pair would come in id order.
  recording("a", R"({"title":"Planning"})");
  recording("b", R"({"title":"Plan"})");
  EXPECT_EQ(ids(find("plan")), (std::vector<std::string>{"b", "a"}));
}

TEST_F(Search, EqualScoresByIdAndLimits) {
  recording("20260102-000000", "{}", "kiwi\n");
  recording("20260101-000000", "{}", "kiwi\n");
  recording("20260103-000000", "{}", "kiwi\n");
  recording("none", "{}", "banana\n");
  EXPECT_EQ(ids(find("kiwi")), (std::vector<std::string>{"20260101-000000", "20260102-000000", "20260103-000000"}));
  EXPECT_TRUE(find("kiwi", 0).empty());
  EXPECT_EQ(find("kiwi", 1).size(), 1u);
  EXPECT_TRUE(find("").empty());
  EXPECT_TRUE(find("...").empty());
  auto missing = library::search(tmp / "nowhere", "kiwi", {}, {}, 10);
  ASSERT_TRUE(missing.has_value());
  EXPECT_TRUE(missing->empty());
}

TEST_F(Search, OnlyTimedTranscriptLinesAndWholeSummary) {
  recording("r", "{}", "# Heading with alpha\n\nbeta in the summary\r\n",
            "# Transcript gamma\n**Speaker gamma**\n[00:01] delta said\r\n[x] epsilon\n [00:02] zeta\n[12:00] alpha\n");
  EXPECT_EQ(find("alpha").size(), 1u);
  EXPECT_EQ(find("beta").size(), 1u);
  EXPECT_TRUE(find("gamma").empty());
  EXPECT_TRUE(find("epsilon").empty());
  EXPECT_TRUE(find("zeta").empty());
  auto hits = find("delta");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["excerpts"], Json::parse(R"(["[00:01] delta said"])"));
  hits = find("alpha beta");
  EXPECT_EQ(hits[0]["excerpts"], Json::parse(R"(["# Heading with alpha","beta in the summary","[12:00] alpha"])"));
}

TEST_F(Search, ExcerptLinesRankByTermCount) {
  recording("r", "{}", "only budget here\nsecond line\nbudget and plan together\nplan\nbudget again\n",
            "[00:01] budget plan\n");
  auto hits = find("budget plan");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["excerpts"],
            Json::parse(R"(["budget and plan together","[00:01] budget plan","only budget here"])"));
}

TEST_F(Search, FrenchAccentsBothWays) {
  recording("fr", R"({"title":"Réunion budgétaire"})", "Zoé a présenté l'été.\n",
            "[00:03] On parle de l'ÉTÉ prochain.\n");
  auto hits = find("ete reunion");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["matched"], Json::parse(R"(["ete","reunion"])"));
  EXPECT_EQ(hits[0]["excerpts"], Json::parse(R"(["Zoé a présenté l'été.","[00:03] On parle de l'ÉTÉ prochain."])"));
  EXPECT_EQ(find("BUDGÉT").size(), 1u);
}

TEST_F(Search, EveryHeadFileIsSearchedAsTheCardListsIt) {
  // A term held by one head text only, from each of the card's files: the
  // event's title, an attendee's name, the email of one without a name, a
  // speaker's name (the last file read). An attendee with a name is listed
  // by it, so its email is not searched.
  struct Case {
    const char* term;
    std::vector<std::string> ids;
  };
  recording("a", R"({"title":"Weekly"})");
  tmp.write("data/a/calendar.json", R"({"title":"Kiwi sync","attendees":[{"name":"Zoé","email":"mango@x.fr"}]})");
  recording("b", "{}");
  tmp.write("data/b/calendar.json", R"({"attendees":[{"name":"","email":"mango@y.fr"},{"name":"Olive Tree"}]})");
  recording("c", "{}", "", "[00:01] kiwi in the body\n");
  tmp.write("data/c/speakers.json", R"({"SPEAKER_00":{"name":"Papaya"},"SPEAKER_01":{"name":""}})");
  for (const Case& c : std::vector<Case>{{"kiwi", {"a", "c"}},  // the event's whole word outscores a body match
                                         {"zoe", {"a"}},
                                         {"mango", {"b"}},
                                         {"olive", {"b"}},
                                         {"papaya", {"c"}},
                                         {"weekly", {"a"}}}) {
    auto hits = find(c.term);
    EXPECT_EQ(ids(hits), c.ids) << c.term;
    for (const Json& hit : hits) EXPECT_EQ(hit["matched"], Json::array({c.term})) << c.term;
  }
  auto card = find("papaya");
  ASSERT_EQ(card.size(), 1u);
  EXPECT_EQ(card[0]["speakers"], Json::array({"Papaya"}));
  EXPECT_EQ(find("mango")[0]["attendees"], Json::parse(R"(["mango@y.fr","Olive Tree"])"));
}

TEST_F(Search, DateBoundsAndBrokenMeta) {
  recording("a", R"({"recorded_at":"2026-01-31T10:00:00+01:00"})", "kiwi\n");
  recording("b", "{broken", "kiwi\n");
  EXPECT_EQ(find("kiwi").size(), 2u);
  EXPECT_EQ(ids(find("kiwi", 10, "2026-01-31")), (std::vector<std::string>{"a"}));
  auto bad = library::search(tmp / "data", "kiwi", "x", "y", 10);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().full(), "after is a date as YYYY-MM-DD, not \"x\".");
}

TEST_F(Search, OnlyRegularFilesAreRead) {
  // Links to a device and a named pipe would block or never end if read.
  recording("r", R"({"title":"kiwi"})");
  fs::create_symlink("/dev/zero", tmp / "data/r/calendar.json");
  ASSERT_EQ(mkfifo((tmp / "data/r/synthese.md").c_str(), 0600), 0);
  fs::create_symlink("/dev/urandom", tmp / "data/r/transcript.md");
  fs::create_directories(tmp / "data/piped");
  ASSERT_EQ(mkfifo((tmp / "data/piped/meta.json").c_str(), 0600), 0);
  auto hits = find("kiwi");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["id"], "r");
  EXPECT_EQ(hits[0]["calendar_event"], nullptr);
}

TEST_F(Search, LinksAreCheckedOnEveryWorker) {
  // Enough recordings for every worker to read links: each one's calendar
  // leads out of the library and is refused, its speakers lead to a file
  // within it and are read, wherever the workers' files are open.
  tmp.write("outside/calendar.json", R"({"title":"Secret"})");
  tmp.write("data/.shared/speakers.json", R"({"SPEAKER_00":{"name":"Papaya"}})");
  constexpr int kRecordings = 400;
  for (int i = 0; i < kRecordings; ++i) {
    const std::string id = "2026" + std::to_string(1000 + i) + "-000000";
    recording(id, R"({"title":"T"})", "", "[00:01] kiwi\n");
    fs::create_symlink(tmp / "outside/calendar.json", tmp / "data" / id / "calendar.json");
    fs::create_symlink("../.shared/speakers.json", tmp / "data" / id / "speakers.json");
  }
  for (int round = 0; round < 5; ++round) {
    EXPECT_TRUE(find("secret", 1000).empty());
    EXPECT_EQ(find("papaya", 1000).size(), std::size_t{kRecordings});
  }
}

TEST_F(Search, CardKeysThenMatchedAndExcerpts) {
  recording("r", R"({"title":"T","status":"done"})", "kiwi\n");
  auto hits = find("kiwi");
  ASSERT_EQ(hits.size(), 1u);
  std::vector<std::string> keys;
  for (const auto& [k, v] : hits[0].items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "recorded_at", "minutes", "status", "kind", "source",
                                            "calendar_event", "attendees", "speakers", "matched", "excerpts"}));
}

TEST_F(Search, ManyRecordingsInParallel) {
  for (int i = 0; i < 200; ++i) {
    char id[32];
    std::snprintf(id, sizeof id, "2026%04d-000000", i);
    recording(id, "{}", i % 3 == 0 ? "kiwi kiwi\n" : "kiwi\n");
  }
  auto hits = find("kiwi", 1000);
  ASSERT_EQ(hits.size(), 200u);
  EXPECT_EQ(hits[0]["id"], "20260000-000000");
  EXPECT_EQ(hits[66]["id"], "20260198-000000");
  EXPECT_EQ(hits[67]["id"], "20260001-000000");
  // A small limit gives the head of the same order.
  auto five = find("kiwi", 5);
  ASSERT_EQ(five.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(five[k], hits[k]);
}

TEST_F(Search, HeadPointsCountForRecordingsWithWeakBodies) {
  // Strong bodies fill a small limit first; the few weak bodies whose heads
  // match must still take the places, whichever worker meets them.
  for (int i = 0; i < 300; ++i) {
    char id[32];
    std::snprintf(id, sizeof id, "2026%04d-000000", i);
    if (i % 100 == 50)
      recording(id, R"({"title":"Kiwi"})", "kiwi\n");
    else
      recording(id, "{}", "kiwi kiwi kiwi\n");
  }
  auto all = find("kiwi", 1000);
  ASSERT_EQ(all.size(), 300u);
  EXPECT_EQ(ids(find("kiwi", 3)), (std::vector<std::string>{"20260050-000000", "20260150-000000", "20260250-000000"}));
  auto four = find("kiwi", 4);
  ASSERT_EQ(four.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(four[k], all[k]);
}

TEST_F(Search, TiesAtTheMostPointsGoToTheSmallerIds) {
  // Some recordings reach the most points a one-word query gives (in the
  // title, whole, and fifty times in the body), others fall just short:
  // every limit gives the head of the same order, whichever worker keeps
  // which and whichever recordings are left unread.
  auto kiwis = [](int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += "kiwi\n";
    return s;
  };
  for (int i = 0; i < 240; ++i) {
    char id[32];
    std::snprintf(id, sizeof id, "2026%04d-000000", i);
    if (i % 7 == 3)
      recording(id, R"({"title":"Kiwi"})", kiwis(60));
    else if (i % 7 == 5)
      recording(id, R"({"title":"Kiwi"})", kiwis(49));
    else
      recording(id, "{}", kiwis(i % 4));
  }
  auto all = find("kiwi", 1000);
  ASSERT_EQ(all.size(), 197u);
  EXPECT_EQ(all[0]["id"], "20260003-000000");
  EXPECT_EQ(all[1]["id"], "20260010-000000");
  EXPECT_EQ(all[33]["id"], "20260234-000000");
  EXPECT_EQ(all[34]["id"], "20260005-000000");
  for (std::uint64_t limit : {1, 2, 5, 20, 34, 35, 40, 100}) {
    auto head = find("kiwi", limit);
    ASSERT_EQ(head.size(), limit);
    for (std::size_t k = 0; k < limit; ++k) EXPECT_EQ(head[k], all[k]) << limit << " " << k;
  }
}

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(Excerpt, WindowAndMarks) {
  std::vector<search::Term> budget{{"budget"}};
  // 450 characters, match at 180: characters 80 to 379, marks on both sides.
  std::string line = repeat('a', 179) + " budget " + repeat('b', 450 - 187);
  ASSERT_EQ(line.size(), 450u);
  std::string e = library::excerpt(line, budget);
  EXPECT_EQ(e, "\u2026" + line.substr(80, 300) + "\u2026");

  // 250 characters: match at 40 gives the whole line; at 150 a leading mark only.
  std::string early = repeat('x', 39) + " budget " + repeat('y', 250 - 47);
  EXPECT_EQ(library::excerpt(early, budget), early);
  std::string late = repeat('x', 149) + " budget " + repeat('y', 250 - 157);
  EXPECT_EQ(library::excerpt(late, budget), "\u2026" + late.substr(50));

  // A window starting on a space loses it but keeps the mark.
  std::string spaced = repeat('x', 99) + " " + repeat('z', 98) + " budget";
  EXPECT_EQ(library::excerpt(spaced, budget), "\u2026" + repeat('z', 98) + " budget");

  // Short lines are trimmed; no match anchors at 0.
  EXPECT_EQ(library::excerpt("  budget  ", budget), "budget");
  EXPECT_EQ(library::excerpt(repeat('q', 301), budget), repeat('q', 300) + "\u2026");

  // Character counts, not bytes: accents before the anchor.
  std::string accents;
  for (int i = 0; i < 150; ++i) accents += "\u00e9";
  accents += " budget";
  EXPECT_EQ(library::excerpt(accents, budget), "\u2026" + accents.substr(2 * 51));
}

}  // namespace
