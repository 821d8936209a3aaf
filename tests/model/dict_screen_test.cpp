// The dictionary screen's rules: row keys, the entry list's rows, the
// editor's title, whether a copy has changed and can be saved, and which
// problem the editor shows.
#include <gtest/gtest.h>

#include "app/model/dictionary_screen.h"

using namespace dictionary;

namespace {

Entry entry(std::uint64_t id, std::string name, bool term = false) {
  Entry e;
  e.id = id;
  e.name = std::move(name);
  e.is_term = term;
  return e;
}

// The ids are set by hand, so next_id is raised to the highest of them; the next id taken would
// otherwise repeat one.
Dictionary sample() {
  Dictionary d;
  Entry ana = entry(1, "Ana");
  ana.me = true;
  ana.heard_as = {"Anna", "Hannah"};
  Entry bo = entry(2, "Bo");
  bo.notes = "Designer";
  Entry k8s = entry(3, "Kubernetes", true);
  k8s.heard_as_in_context = {"Cube"};
  d.people = {ana, bo};
  d.terms = {k8s};
  d.next_id = 3;
  return d;
}

}  // namespace

// Entry rows are keyed by id, the flagged row and the headings by a word, and all share one key
// space. A leading plus and zeros are accepted; the largest unsigned 64-bit number still fits, and
// one more gives nothing instead of wrapping.
TEST(DictScreen, RowKeysReadAsIdsOrAsNothing) {
  struct Case {
    const char* key;
    std::optional<std::uint64_t> id;
  } cases[] = {
      {"7", 7}, {"+7", 7}, {"007", 7}, {"18446744073709551615", 18446744073709551615ull},
      {"18446744073709551616", std::nullopt}, {"flagged", std::nullopt}, {"person", std::nullopt},
      {"", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt}, {"-3", std::nullopt},
      {"3a", std::nullopt}, {" 3", std::nullopt}, {"++3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(entry_key(c.key), c.id) << c.key;
}

TEST(DictScreen, ListRowsFollowTheSearchAndMarkTheEntryAtFault) {
  Dictionary d = sample();
  auto keys = [](const std::vector<ListRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.key + "|" + r.label + "|" + std::to_string(r.count));
    return out;
  };
  // The count is the number passed in for the flagged row, the spellings heard for an entry (Ana
  // has two) and 0 for a heading. A search lowers the number in a heading, but the heading stays
  // even at 0.
  EXPECT_EQ(keys(list_rows(d, "", 5)),
            (std::vector<std::string>{"flagged|Flagged in recordings|5", "person|People \u00b7 2|0", "1|Ana (you)|2",
                                      "2|Bo|0", "term|Terms \u00b7 1|0", "3|Kubernetes|1"}));
  // By a spelling, by the notes, folded; nothing; only spaces is no search.
  EXPECT_EQ(keys(list_rows(d, " hannah ", 5)),
            (std::vector<std::string>{"flagged|Flagged in recordings|5", "person|People \u00b7 1|0", "1|Ana (you)|2",
                                      "term|Terms \u00b7 0|0"}));
  // Case and accents are folded, so this finds Designer in Bo's notes: the flagged row, two
  // headings and Bo make four.
  EXPECT_EQ(keys(list_rows(d, "DÉSIGN", 0)).size(), 4u);
  EXPECT_EQ(keys(list_rows(d, "zzz", 9)),
            (std::vector<std::string>{"flagged|Flagged in recordings|9", "person|People \u00b7 0|0",
                                      "term|Terms \u00b7 0|0"}));
  EXPECT_EQ(list_rows(d, "   ", 0).size(), 6u);

  // The flagged row counts as an entry in the height below: 64 for the headings, 116 for the four
  // others, 10 for gaps and 14 below make 204.
  auto rows = list_rows(d, "", 0);
  EXPECT_TRUE(rows[0].flagged);
  EXPECT_EQ(rows[1].header, 1);
  EXPECT_EQ(rows[4].header, 1);
  for (const auto& r : rows) EXPECT_FALSE(r.has_problem);
  d.problem = Problem{"bad", 2};
  // Only the row whose key is the id in the problem is marked; a problem without an id marks no
  // row.
  for (const auto& r : list_rows(d, "", 0)) EXPECT_EQ(r.has_problem, r.key == "2") << r.key;
  d.problem = Problem{"bad", std::nullopt};
  for (const auto& r : list_rows(d, "", 0)) EXPECT_FALSE(r.has_problem);

  // Two headings (32) and four entries (29), five gaps of 2, 14 below.
  EXPECT_DOUBLE_EQ(rows_height(rows), 2 * 32 + 4 * 29 + 5 * 2 + 14);
  EXPECT_DOUBLE_EQ(rows_height({}), 14);
}

TEST(DictScreen, TheEditorTitleAndItsSplit) {
  struct Case {
    const char* name;
    bool term, is_new;
    const char *head, *tail;
  } cases[] = {
      {"Quarterly Business Review", true, false, "Quarterly Business ", "Review"},
      {"Ana", false, false, "", "Ana"},
      {"", false, false, "", "Untitled"},
      {"  double  spaces ", true, false, "double ", "spaces"},
      {"Typed Name", false, true, "New ", "person"},
      {"Typed", true, true, "New ", "term"},
  };
  for (const Case& c : cases) {
    Entry e = entry(1, c.name, c.term);
    // A new entry is titled by its kind whatever has been typed, and an empty name reads Untitled;
    // wavy() then cuts off the last word.
    auto [head, tail] = wavy(editor_title(e, c.is_new));
    EXPECT_EQ(head, c.head) << c.name;
    EXPECT_EQ(tail, c.tail) << c.name;
  }
}

TEST(DictScreen, ChangedAndCanSave) {
  Dictionary d = sample();
  Entry bo = d.people[1];
  struct Case {
    const char* what;
    std::function<void(Entry&)> edit;
    bool is_new, changed, can_save;
  } cases[] = {
      {"unchanged", [](Entry&) {}, false, false, false},
      {"a new entry", [](Entry&) {}, true, true, true},
      {"renamed", [](Entry& e) { e.name = "Bob"; }, false, true, true},
      {"a name of spaces", [](Entry& e) { e.name = "  "; }, false, true, false},
      {"a new entry without a name", [](Entry& e) { e.name = ""; }, true, true, false},
      {"another kind", [](Entry& e) { e.is_term = true; }, false, true, true},
      {"a spelling", [](Entry& e) { e.heard_as.push_back("Beau"); }, false, true, true},
      {"marked as me", [](Entry& e) { e.me = true; }, false, true, true},
      {"gone from the dictionary", [](Entry& e) { e.id = 99; }, false, true, true},
  };
  // Each edit works on a fresh copy of Bo, so the rows do not add up. A copy counts as changed if
  // it is new, differs from the entry with its id or has no such entry; saving also needs a name
  // that is not blank.
  for (const Case& c : cases) {
    Entry copy = bo;
    c.edit(copy);
    EXPECT_EQ(changed(d, copy, c.is_new), c.changed) << c.what;
    EXPECT_EQ(can_save(d, copy, c.is_new), c.can_save) << c.what;
  }
  // Switching back to its kind is unchanged again.
  Entry copy = bo;
  copy.is_term = true;
  copy.is_term = false;
  EXPECT_FALSE(changed(d, copy, false));
}

TEST(DictScreen, TheProblemShownIsTheOpenEntrysOrNoEntrys) {
  Dictionary d = sample();
  EXPECT_EQ(problem_for(d, d.people[0]), "");
  d.problem = Problem{"names no one", std::nullopt};
  EXPECT_EQ(problem_for(d, d.people[0]), "names no one");
  EXPECT_EQ(problem_for(d, std::nullopt), "names no one");
  // With Bo at fault, opening Ana shows nothing, whereas the problem without an id above is shown
  // for Ana and with no entry open.
  d.problem = Problem{"Bo is at fault", 2};
  EXPECT_EQ(problem_for(d, d.people[1]), "Bo is at fault");
  EXPECT_EQ(problem_for(d, d.people[0]), "");
}
