/*
 * Checks how unknown terms and a note's doubts turn into proposed fixes, and how an accepted fix
 * reaches the dictionary. The tests build a recording in memory, pass it to doubts::candidates or
 * doubts::split, and compare the result mostly through the strings Fix::id makes. Candidates merge
 * terms by that id; split then leaves out what is known, ignored or settled and returns the doubts
 * that no candidate covers. The fix and key tests fill Fix objects by hand, while the dictionary
 * and vocabulary tests read real files from a temporary directory.
 */
#include "app/note/fixes.h"

#include <gtest/gtest.h>

#include "app/note/vocabulary.h"
#include "tests/support/temp_dir.h"
#include "tests/note/fixture.h"

using doubts::Fix;
using doubts::FixKind;
using namespace fixture;

namespace {

// Keeps the order of the fixes, so a comparison of ids checks the order as well as the content. An
// id is the kind, a bar, then the lower-cased text or the speaker label: "John" gives
// spelling|john, speaker S1 gives speaker|S1.
std::vector<std::string> ids(const std::vector<Fix>& fixes) {
  std::vector<std::string> out;
  for (const auto& f : fixes) out.push_back(Fix::id(f));
  return out;
}

// S1 has no name and S2 is Marc, so a term that names S9 finds no speaker. Turn 0 starts at 0 and
// turn 1 at 10, which are the times a fix can take from its term's turn.
Recording with_terms(std::vector<library::UnknownTerm> terms) {
  Recording r = conversation({speaker("S1"), speaker("S2", "Marc")},
                             {turn(0, "S1", 0, 8, "bonjour"), turn(1, "S2", 10, 18, "salut Jon")});
  r.unknown_terms = std::move(terms);
  return r;
}

}  // namespace

// One unknown term in, the candidate fixes out (id, text, forms, person, guess).
TEST(Candidates, OneTermDecidesItsFix) {
  struct Case {
    const char* name;
    library::UnknownTerm term;
    std::vector<std::string> ids;
    std::string text;
    bool person;
    // The fix carries the guess only when it says more than the text taken from it: "bar" leaves
    // it unset, "Jean Paul (le client)" is kept whole beside the text "Jean Paul".
    std::optional<std::string> guess;
  };
  const std::string prenom = "pr\u00e9nom";
  // The cases follow an order of precedence. A speaker label the recording has comes first, with
  // or without braces and even inside a guess; then the given spelling, untrimmed; then whatever
  // name the guess yields. An explicit kind outranks person words in the guess, so "Paul
  // (collègue)" with kind "term" is no person.
  const Case cases[] = {
      {"blank heard", term("   ", std::nullopt, "Foo"), {}, "", false, std::nullopt},
      {"speaker in braces", term("Jon", std::nullopt, "John", std::nullopt, "{S1}"), {"speaker|S1"}, "John", true,
       std::nullopt},
      {"speaker the recording lacks falls to spelling", term("Jon", std::nullopt, "John", std::nullopt, "S9"),
       {"spelling|john"}, "John", false, std::nullopt},
      {"speaker in a guess about a first name", term("Jon", "le " + prenom + " de S2"), {"speaker|S2"}, "Jon", true,
       "le " + prenom + " de S2"},
      {"spelling kept as given", term("kavro", std::nullopt, " Kavro "), {"spelling| kavro "}, " Kavro ", false,
       std::nullopt},
      {"guess None is no guess", term("foo", "None"), {}, "", false, std::nullopt},
      {"empty guess is no guess", term("foo", ""), {}, "", false, std::nullopt},
      {"blank guess gives nothing", term("foo", "   "), {}, "", false, std::nullopt},
      {"one lower-case word taken", term("foo", "bar"), {"spelling|bar"}, "bar", false, std::nullopt},
      {"two lower-case words give nothing", term("foo", "bar baz"), {}, "", false, std::nullopt},
      {"capitalised words taken", term("jon do", "John Doe"), {"spelling|john doe"}, "John Doe", false,
       std::nullopt},
      {"four capitalised words are a description", term("x", "Jean Paul Marie Louis"), {}, "", false,
       std::nullopt},
      {"name before a parenthesis", term("x", "Jean Paul (le client)"), {"spelling|jean paul"}, "Jean Paul",
       false, "Jean Paul (le client)"},
      {"peut-\u00eatre with a quote", term("x", "un nom, peut-\u00eatre \u00ab Dubois \u00bb"),
       {"spelling|dubois"}, "Dubois", false, "un nom, peut-\u00eatre \u00ab Dubois \u00bb"},
      {"Pr\u00e9nom before a parenthesis gives nothing", term("x", "Pr\u00e9nom (incertain)"), {}, "", true,
       std::nullopt},
      {"person word marks a person", term("x", "Paul (coll\u00e8gue)"), {"spelling|paul"}, "Paul", true,
       "Paul (coll\u00e8gue)"},
      {"kind decides over the guess", term("x", "Paul (coll\u00e8gue)", std::nullopt, "term"), {"spelling|paul"},
       "Paul", false, "Paul (coll\u00e8gue)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fixes = doubts::candidates(with_terms({c.term}));
    EXPECT_EQ(ids(fixes), c.ids);
    // With no fix there is no fixes[0] to read, so text, person and guess count only for the cases
    // that yield one.
    if (fixes.empty()) continue;
    EXPECT_EQ(fixes[0].text, c.text);
    EXPECT_EQ(fixes[0].person, c.person);
    EXPECT_EQ(fixes[0].guess, c.guess);
    EXPECT_EQ(fixes[0].heard, std::vector<std::string>{c.term.heard});
  }
}

// Seven terms collapse into three fixes because spellings are joined by their lower-cased text and
// speaker terms by their label.
TEST(Candidates, JoinsMergesAndTimesTerms) {
  auto r = with_terms({
      term("jon", std::nullopt, "John", std::nullopt, std::nullopt, 1),
      term("JON", std::nullopt, "john"),                      // same key: one form kept once
      term("djon", "John (pr\u00e9nom probable)", "JOHN"),    // its guess becomes the hint
      term("Marc", std::nullopt, "Marco", std::nullopt, "S2", 0),
      term("marko", std::nullopt, "marco"),                  // absorbed by the speaker fix of S2
      term("Mark", std::nullopt, std::nullopt, std::nullopt, "S2"),
      term("x", std::nullopt, "Y", std::nullopt, std::nullopt, 7),  // no turn 7
  });
  auto fixes = doubts::candidates(r);
  // An ASSERT, since the lines below index three fixes and would read past the end of a shorter
  // list.
  ASSERT_EQ(ids(fixes), (std::vector<std::string>{"spelling|john", "speaker|S2", "spelling|y"}));
  // The first term's writing of the name wins over the later "john" and "JOHN".
  EXPECT_EQ(fixes[0].text, "John");
  // The term points at turn 1, which starts at 10 seconds.
  EXPECT_EQ(fixes[0].at, 10.0);
  // "JON" differs from "jon" only by case, so it adds no second form.
  EXPECT_EQ(fixes[0].heard, (std::vector<std::string>{"jon", "djon"}));
  // The first two terms have no guess, so the third one fills the gap without changing the text.
  EXPECT_EQ(fixes[0].guess, "John (pr\u00e9nom probable)");
  EXPECT_EQ(fixes[1].text, "Marco");
  EXPECT_EQ(fixes[1].at, 0.0);
  // "marko" comes last although its term stands before "Mark": the forms of S2's own terms are
  // gathered first, and the spelling fix for the same name is folded in afterwards.
  EXPECT_EQ(fixes[1].heard, (std::vector<std::string>{"Marc", "Mark", "marko"}));
  EXPECT_EQ(doubts::debug(fixes[1].kind), "Speaker(\"S2\")");
  EXPECT_EQ(doubts::debug(fixes[0].kind), "Spelling");
  // A turn number the transcript lacks leaves the time unset; the fix itself is still made.
  EXPECT_EQ(fixes[2].at, std::nullopt);
}

TEST(Split, OffersUnknownFormsAndOpenSpeakers) {
  auto r = with_terms({
      term("kavrot", std::nullopt, "Kavro"),
      term("cavro", std::nullopt, "Kavro"),
      term("ignoré", std::nullopt, "Known"),
      term("Jon", std::nullopt, "John", std::nullopt, "S1"),
      term("Marc", std::nullopt, "Marco", std::nullopt, "S2"),
  });
  r.transcript->speakers[1].confirmed = true;  // S2 has a name and is confirmed: settled
  // The known form "cavro" only drops out of the Kavro fix, which still has "kavrot". "ignoré" is
  // the one form of its fix, so that whole fix disappears.
  doubts::Words known = {"cavro"}, ignored = {"ignoré"};
  auto s = doubts::split(r, known, ignored);
  ASSERT_EQ(ids(s.fixes), (std::vector<std::string>{"spelling|kavro", "speaker|S1"}));
  EXPECT_EQ(s.fixes[0].heard, std::vector<std::string>{"kavrot"});

  // A sure speaker is settled, a speaker that is not sure is open whatever else.
  r.transcript->speakers[0].sure = true;
  // S2 is still named and confirmed here, yet it opens again: sure set to false outweighs both.
  // Left unset, as in the first split, it did not.
  r.transcript->speakers[1].sure = false;
  EXPECT_EQ(ids(doubts::split(r, known, ignored).fixes), (std::vector<std::string>{"spelling|kavro", "speaker|S2"}));
}

// A doubt is dropped when the candidates already account for it, including those that are not
// offered because they are known or settled.
TEST(Split, KeepsTheDoubtsNoCandidateCovers) {
  auto r = with_terms({
      term("kavrot", std::nullopt, "Kavro"),
      term("ab", std::nullopt, "Abc"),
      term("Jon", std::nullopt, "John", std::nullopt, "S1"),
      term("déjà", std::nullopt, "Déjà"),  // known: not offered, still covers
  });
  r.transcript->speakers[0].sure = true;  // settled: not offered, still covers
  struct Case {
    Point doubt;
    bool kept;
  };
  // What decides depends on the doubt. Listed terms must all be covered, without regard to case,
  // and a covered speaker does not make up for a missing one. An empty list leaves the decision to
  // the speaker. With no list at all, the words between « and » are compared instead, and one
  // uncovered quote is enough to keep the doubt.
  const Case cases[] = {
      {point("empty terms, no speaker", {}, std::vector<std::string>{}), true},
      {point("empty terms, covered speaker", {}, std::vector<std::string>{}, "S1"), false},
      {point("empty terms, other speaker", {}, std::vector<std::string>{}, "S2"), true},
      {point("terms covered", {}, std::vector<std::string>{"KAVROT", "jon"}), false},
      {point("terms partly covered", {}, std::vector<std::string>{"kavrot", "autre"}), true},
      {point("speaker covered, terms not", {}, std::vector<std::string>{"autre"}, "S1"), true},
      {point("known form still covers", {}, std::vector<std::string>{"déjà"}), false},
      {point("sans guillemets"), true},
      {point("on a entendu \u00ab Kavrot \u00bb"), false},
      {point("on a entendu \u00ab le kavrot ici \u00bb"), false},  // the quote holds a covered form
      {point("on a entendu \u00ab kav \u00bb"), false},            // a covered form holds the quote
      {point("on a entendu \u00ab ab \u00bb"), true},              // two characters never cover
      {point("\u00ab kavrot \u00bb et \u00ab inconnu \u00bb"), true},
  };
  std::vector<Point> doubts_in;
  for (const auto& c : cases) doubts_in.push_back(c.doubt);
  r.note->doubts = doubts_in;
  auto s = doubts::split(r, {"déjà"}, {});
  // Texts stand in for the doubts here: they differ from case to case, so equal lists mean the
  // right doubts were left, in their original order.
  std::vector<std::string> left, expected;
  for (const auto& p : s.left) left.push_back(p.text);
  for (const auto& c : cases)
    if (c.kept) expected.push_back(c.doubt.text);
  EXPECT_EQ(left, expected);

  // Without analysis: no fixes, every doubt left.
  r.unknown_terms.reset();
  s = doubts::split(r, {}, {});
  EXPECT_TRUE(s.fixes.empty());
  EXPECT_EQ(s.left.size(), doubts_in.size());
}

TEST(Fix, PlainFormsKeptAndTicked) {
  struct Case {
    const char* text;
    const char* form;
    bool plain;
  };
  // A form is not plain when it is the text in another case ("john" for "John") or mixes
  // capitalised and lower-case words, as in "jean Paul" or "Émile x". "Jean Paul", "jean paul" and
  // the empty form are plain. The accented capital counts as a capital.
  const Case cases[] = {
      {"John", "Jon", true},          {"John", "john", false},     {"John", "Jon, le", false},
      {"John", "Jon: x", false},      {"John", "Jean Paul", true}, {"John", "jean Paul", false},
      {"John", "2 Paul", true},       {"John", "jean paul", true}, {"John", "", true},
      {"John", "\u00c9mile x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Fix::is_plain(c.text, c.form), c.plain) << c.form;

  Fix f;
  f.text = "John";
  f.heard = {"Jon", "jean Paul", "JOHN", "djon"};
  // The forms kept as they are at first are the ones that are not plain. JOHN is only John in
  // another case, and "jean Paul" mixes cases.
  EXPECT_EQ(Fix::kept_at_first(f), (std::set<std::string>{"JOHN", "jean Paul"}));
  // Ticked forms are the heard ones less those kept, in the order heard.
  EXPECT_EQ(Fix::ticked(f, Fix::kept_at_first(f), "John"), (std::vector<std::string>{"Jon", "djon"}));
  // The last argument is the replacement text, which need not be the fix's own. With "Djon" the
  // form "djon" drops out as the same word, Jon is kept by request, and JOHN is now worth
  // replacing.
  EXPECT_EQ(Fix::ticked(f, {"Jon"}, "Djon"), (std::vector<std::string>{"jean Paul", "JOHN"}));
  EXPECT_EQ(doubts::report(f), (std::vector<std::string>{"[x] Jon", "[ ] jean Paul", "[ ] JOHN", "[x] djon"}));
}

// A keep key is a fix's id, a bar and a form. Both the id and the form may contain bars, so
// cutting at the first or last one would go wrong: "spelling|john|a|b" must give the form "a|b".
TEST(Fix, KeepKeysMatchTheWholeId) {
  doubts::Split s;
  // No kind is set, and the ids below show that such a fix counts as a spelling.
  Fix a;
  a.text = "John";
  a.heard = {"Jon", "a|b"};
  Fix b;
  b.kind = FixKind{FixKind::Speaker, "S1"};
  b.text = "Ada";
  b.heard = {"Ida"};
  s.fixes = {a, b};
  struct Case {
    const char* key;
    std::optional<std::string> id, form;
  };
  const Case cases[] = {
      {"spelling|john|Jon", "spelling|john", "Jon"},
      {"spelling|john|a|b", "spelling|john", "a|b"},
      {"speaker|S1|Ida", "speaker|S1", "Ida"},
      {"spelling|john|Nope", std::nullopt, std::nullopt},
      {"spelling|john", std::nullopt, std::nullopt},
      {"spelling", std::nullopt, std::nullopt},
      {"speaker|S2|Ida", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto t = doubts::keep_target(s, c.key);
    // Stops the test on a mismatch, so that *c.id and *c.form below do not read an empty optional.
    ASSERT_EQ(t.has_value(), c.id.has_value()) << c.key;
    if (!t) continue;
    EXPECT_EQ(Fix::id(*t->first), *c.id);
    EXPECT_EQ(t->second, *c.form);
  }
  // Compares addresses: find returns a pointer into the Split, which must outlive it and whose
  // fixes must not be reallocated meanwhile.
  EXPECT_EQ(doubts::find(s, "speaker|S1"), &s.fixes[1]);
  EXPECT_EQ(doubts::find(s, "speaker|S9"), nullptr);
}

TEST(FixEntry, ExtendsANamedEntryOrMakesOne) {
  TempDir dir;
  dir.write("dictionary.yml", "people:\n  - name: John\n    heard_as: [Jon]\nterms:\n  - term: Kavro\n");
  auto dict = dictionary::Dictionary::load(dir / "dictionary.yml");
  // Read before the calls, since fix_entry takes new ids from the dictionary it is given.
  auto next = dict.next_id;

  auto [e, sentence] = doubts::fix_entry(dict, "john", {"JON", "djon", "Djon"}, true);
  EXPECT_EQ(e.name, "John");
  // The call passes true for a term, but the entry found under "john" stays the person it was.
  EXPECT_FALSE(e.is_term);
  // "JON" is already there as "Jon" and "Djon" repeats "djon", so one form is added. The sentence
  // still names the three forms passed in.
  EXPECT_EQ(e.heard_as, (std::vector<std::string>{"Jon", "djon"}));
  EXPECT_EQ(sentence, "\u00ab JON \u00bb, \u00ab djon \u00bb, \u00ab Djon \u00bb added to John");
  EXPECT_EQ(dict.next_id, next);

  auto [n, made] = doubts::fix_entry(dict, "Zed", {"zedd"}, false);
  EXPECT_EQ(n.name, "Zed");
  EXPECT_EQ(n.heard_as, std::vector<std::string>{"zedd"});
  EXPECT_FALSE(n.is_term);
  // The counter is raised first and then used, so the new id and next_id end up equal.
  EXPECT_EQ(n.id, next + 1);
  EXPECT_EQ(dict.next_id, next + 1);
  EXPECT_EQ(made, "Zed added as a person");
  EXPECT_EQ(doubts::fix_entry(dict, "Qux", {}, true).second, "Qux added as a term");
}

TEST(Vocabulary, LoadsFormsEntriesAndIgnoredWords) {
  TempDir dir;
  dir.write("dictionary-ignored.json", R"(["euh", "Bof"])");
  dir.write("dictionary.yml",
            "people:\n  - name: Jean Dupont\n    full_name: Jean-Pierre Dupont\n    heard_as: [Jan]\n"
            "  - name: Ada\n    heard_as_in_context: [Adda]\nterms:\n  - term: Kavro\n    heard_as: [Cavro]\n");
  auto v = Vocabulary::load(dir.path());
  EXPECT_TRUE(v.loaded);
  // Known forms are lower-cased and come from names, full names and both lists of heard forms.
  EXPECT_EQ(v.known, (std::unordered_set<std::string>{"jean dupont", "jean-pierre dupont", "jan", "ada", "adda",
                                                      "kavro", "cavro"}));
  using E = std::pair<std::string, std::string>;
  // Entries hold proper names only, in file order with their kind. That is why kind_of finds
  // "kavro" but not the heard form "cavro".
  EXPECT_EQ(v.entries, (std::vector<E>{{"jean dupont", "person"}, {"jean-pierre dupont", "person"},
                                       {"ada", "person"}, {"kavro", "term"}}));
  // Ignored words keep their case, unlike known forms.
  EXPECT_EQ(v.ignored, (std::unordered_set<std::string>{"euh", "Bof"}));
  EXPECT_EQ(v.kind_of("kavro"), "term");
  EXPECT_EQ(v.kind_of("cavro"), std::nullopt);

  // Unclosed brackets make the YAML unreadable. That clears loaded and leaves known and entries
  // empty, while the ignored words, which have their own file, are still read.
  dir.write("dictionary.yml", "people: [[[\n");
  v = Vocabulary::load(dir.path());
  EXPECT_FALSE(v.loaded);
  EXPECT_TRUE(v.known.empty());
  EXPECT_TRUE(v.entries.empty());
  EXPECT_EQ(v.ignored.size(), 2u);

  TempDir empty;
  v = Vocabulary::load(empty.path());
  // Absent files count as an empty vocabulary, unlike a broken one, so loaded stays true.
  EXPECT_TRUE(v.loaded);
  EXPECT_TRUE(v.known.empty() && v.ignored.empty());
}
