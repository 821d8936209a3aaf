/*
 * Checks how a recording's note is turned into tabs and into a column of rows with exact texts,
 * positions and sizes. Most column tests follow one path: change the recording or the view state,
 * build the column again, then find rows by id, kind or place and compare them. The view state
 * holds what the reader has opened, ticked or typed, while done actions and checked doubts live in
 * the recording's own state. Expected widths are computed with the same text measure as the
 * layout, so they don't depend on the font's actual figures. Pointers and references to rows
 * belong to one built column and must be fetched again after each rebuild.
 */
#include "app/note/rows.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/note/fixture.h"

using namespace fixture;
using note::ItemKind;

namespace {

// Symbols measure their point size, so widths are easy to follow.
const note::IconWidth icons = [](std::string_view, std::uint16_t, float size) { return size; };

std::vector<ItemKind> kinds(const note::Column& c) {
  std::vector<ItemKind> out;
  for (const auto& r : c.rows) out.push_back(r.kind);
  return out;
}

// Returns the first row with this id, or null if the column has none. The pointer goes into
// c.rows, so c must be a named column that is not reassigned while the pointer is in use.
const note::Item* row(const note::Column& c, std::string_view id) {
  for (const auto& r : c.rows)
    if (r.id == id) return &r;
  return nullptr;
}

// Puts each heading on one line as text, tag and size: "Actions|none|L" is a large heading tagged
// "none", and "Summary|" is a small one without a tag.
std::vector<std::string> heading_tags(const note::Column& c) {
  std::vector<std::string> out;
  for (const auto& r : c.rows)
    if (r.kind == ItemKind::heading) out.push_back(r.text + "|" + r.tag + (r.large ? "|L" : ""));
  return out;
}

// Without a split, there are no fixes and all the note's doubts are left as warnings. The
// vocabulary is empty here, so tests that need known words call note::column themselves.
note::Column build(const Recording& r, const note::Shown& shown = {}, float width = 400, float available = 600,
                   const doubts::Split* split = nullptr) {
  static const Vocabulary vocabulary;
  doubts::Split s = split ? *split : doubts::Split{{}, r.note ? r.note->doubts : std::vector<Point>{}};
  return note::column(r, s, shown, vocabulary, icons, width, available);
}

}  // namespace

TEST(Rows, TimesAndCheckKeys) {
  // Seconds are cut, not rounded: 59.9 stays 0:59 and 3599.9 doesn't reach the hour. Negative
  // times and NaN read as 0:00.
  const std::pair<double, const char*> times[] = {{59.9, "0:59"},    {3599.9, "59:59"}, {3600, "1:00:00"},
                                                  {-4, "0:00"},      {NAN, "0:00"},     {75, "1:15"},
                                                  {3725, "1:02:05"}, {0, "0:00"}};
  for (auto [t, text] : times) {
    EXPECT_EQ(note::clock_text(t), text) << t;
    auto [link, w] = note::time_link(icons, t);
    EXPECT_EQ(link, text);
    EXPECT_EQ(w, note::width(text, 12, 500, true) + 7 + 4);
  }

  // A point with times is keyed by them, with one decimal each, so its wording plays no part. 0.25
  // lies exactly halfway and goes to the even digit, 0.2. A point without times is keyed by its
  // text.
  const std::pair<Point, const char*> keys[] = {
      {point("a", {12, 30.5}), "at 12.0,30.5"},
      {point("a", {300}), "at 300.0"},
      {point("a", {0.25}), "at 0.2"},
      {point("sans temps"), "sans temps"},
  };
  for (const auto& [p, key] : keys) EXPECT_EQ(doubts::key(p), key);

  Recording r = conversation();
  r.note->doubts = {point("one", {300}), point("two"), point("three", {5})};
  EXPECT_FALSE(doubts::checked(r.note->doubts[0], r.state->checked_doubts));
  // The third doubt has a time, so its key would be "at 5.0"; its text is accepted as well.
  r.state.edit().checked_doubts = std::vector<std::string>{"at 300.0", "two", "three"};
  EXPECT_TRUE(doubts::checked(r.note->doubts[0], r.state->checked_doubts));   // by its key
  EXPECT_TRUE(doubts::checked(r.note->doubts[1], r.state->checked_doubts));   // by its text, which is its key
  EXPECT_TRUE(doubts::checked(r.note->doubts[2], r.state->checked_doubts));   // by its plain text
  EXPECT_EQ(doubts::find(r.note->doubts, "at 300.0"), &r.note->doubts[0]);
  EXPECT_EQ(doubts::find(r.note->doubts, "at 300"), nullptr);  // the key as it was written before
}

TEST(Rows, OwnersAndTurns) {
  auto names = std::map<std::string, std::string>{{"S1", "Ada"}};
  Action a;
  // Without an owner the action is unassigned; an id without a name is shown as the id itself.
  EXPECT_EQ(note::owner_name(a, names), "unassigned");
  a.owner = "S3";
  EXPECT_EQ(note::owner_name(a, names), "S3");
  a.owner = "S1";
  EXPECT_EQ(note::owner_name(a, names), "Ada");
  a.owner.reset();
  // Speaker ids in braces inside a free text are replaced by their names, and the rest is kept.
  a.owner_text = "{S1} et Bob";
  EXPECT_EQ(note::owner_name(a, names), "Ada et Bob");

  std::vector<library::Turn> turns = {turn(0, "S1", 0, 8, ""), turn(1, "S1", 10, 18, ""), turn(2, "S1", 20, 30, "")};
  // A time in a pause goes to the next turn, 9 to 10. Times outside the turns go to the nearest
  // end: -3 to the first start, 35 to the last.
  const std::pair<double, double> starts[] = {{9, 10}, {12, 10}, {35, 20}, {-3, 0}, {25, 20}};
  for (auto [t, s] : starts) EXPECT_EQ(note::turn_start(turns, t), s) << t;
  EXPECT_EQ(note::turn_start({}, 7.5), 7.5);
  EXPECT_EQ(note::turn_at(turns, -1), 0);
  // 19.99 lies in the pause after turn 1 and still belongs to it, whereas turn_start would move
  // forward to 20.
  EXPECT_EQ(note::turn_at(turns, 19.99), 1);
  EXPECT_EQ(note::turn_at({}, 3), std::nullopt);
}

TEST(Rows, FlowPlacesChipsInLines) {
  // Three chips would need 3 × 100 + 2 × 6 = 312, just over 310, so each line takes two. The
  // second line starts at 25 + 6 = 31.
  std::vector<note::Placed> chips(4, note::Placed{.text = "", .kind = 0, .x = 0, .y = 0, .width = 100, .height = 25});
  EXPECT_EQ(note::flow(chips, 310, 6), 25 + 6 + 25);
  EXPECT_EQ(chips[1].x, 106);
  EXPECT_EQ(chips[2].x, 0);
  EXPECT_EQ(chips[2].y, 31);

  std::vector<note::Placed> wide{{.text = "", .kind = 0, .x = 5, .y = 5, .width = 400, .height = 20}};
  // A chip wider than the line is still placed at its start, with no empty line before it, and its
  // old position is overwritten.
  EXPECT_EQ(note::flow(wide, 310, 6), 20);
  EXPECT_EQ(wide[0].x, 0);

  std::vector<note::Placed> mixed{{.text = "", .kind = 0, .x = 0, .y = 0, .width = 50, .height = 25},
                                  {.text = "", .kind = 0, .x = 0, .y = 0, .width = 50, .height = 19}};
  EXPECT_EQ(note::flow(mixed, 310, 8), 25);
  // The lower chip is centred in its line: (25 - 19) / 2 = 3.
  EXPECT_EQ(mixed[1].y, 3);
  std::vector<note::Placed> none;
  EXPECT_EQ(note::flow(none, 310, 8), 0);
}

TEST(Tabs, SectionsAndCounts) {
  Recording r = conversation({speaker("S1")});
  r.note->actions = {action("a1", "x"), action("a2", "y")};
  // One of the two actions is done, so the tab counts 1.
  r.state.edit().actions_done["a1"] = "t";
  doubts::Split none;
  auto titles = [](const std::vector<note::Tab>& ts) {
    std::vector<std::string> out;
    for (const auto& t : ts) out.push_back(t.title + ":" + std::to_string(t.count) + (t.flagged ? "!" : ""));
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(titles(note::tabs(r, none)), (V{"Summary:0", "Actions:1", "Decisions:0"}));
  r.note->open_questions = {point("q")};
  doubts::Split s;
  s.fixes.resize(2);
  s.left = {point("w")};
  // The questions tab appears only now that there is a question. With fixes present, the last tab
  // counts the 2 fixes and leaves out the remaining doubt.
  EXPECT_EQ(titles(note::tabs(r, s)), (V{"Summary:0", "Actions:1", "Decisions:0", "Questions:1", "To fix:2!"}));
  s.fixes.clear();
  r.state.edit().checked_doubts = V{"w"};
  // A checked doubt no longer counts, but its tab stays, with 0.
  EXPECT_EQ(titles(note::tabs(r, s)).back(), "Warnings:0");

  Recording m = memo();
  m.note->doubts = {point("w")};
  // The split still has a doubt left, yet a memo shows no tab for it.
  EXPECT_EQ(titles(note::tabs(m, s)), (V{"Ideas:0", "To do:0"}));
  m.note.reset();
  EXPECT_TRUE(note::tabs(m, s).empty());
}

TEST(Column, HeadingsTagsAndBodies) {
  Recording r = conversation();
  r.note.reset();
  auto c = build(r);
  // A missing note gives an empty column, unlike the empty note below, which still gets its
  // headings.
  EXPECT_TRUE(c.rows.empty());
  EXPECT_EQ(c.height, 0);

  r.note = library::Note{};
  c = build(r, {}, 400, 100);
  using V = std::vector<std::string>;
  EXPECT_EQ(heading_tags(c), (V{"Summary|", "Actions|none|L", "Decisions||L"}));
  EXPECT_EQ(kinds(c), (std::vector<ItemKind>{ItemKind::heading, ItemKind::heading, ItemKind::heading, ItemKind::body}));
  EXPECT_EQ(c.rows[0].top_gap, 4);
  EXPECT_EQ(c.rows[0].height, 41);
  // Despite its name, top_gap is the distance from the top of the column, so each expected value
  // adds up all that comes before it.
  EXPECT_EQ(c.rows[1].top_gap, 4 + 41 + 6);  // a new section starts fresh after its 6
  EXPECT_EQ(c.rows[1].height, 60);
  EXPECT_EQ(c.rows[3].text, "No explicit decision.");
  EXPECT_EQ(c.rows[3].top_gap, c.rows[2].top_gap + 60 + 2);
  ASSERT_EQ(c.anchors.size(), 3u);
  // An anchor holds the same offset as its section's heading, here 4 + 41 + 6 = 51.
  EXPECT_EQ(c.anchors[1], (std::pair{note::Section::actions, 51.f}));
  float end = c.rows[3].top_gap + 25 + 6;
  EXPECT_EQ(c.height, end + 40);  // a small view still leaves 40 below
  // The space below grows with the view: 1000 - 160 = 840. For a view of 100 this would be
  // negative, so the minimum of 40 applied above.
  EXPECT_EQ(build(r, {}, 400, 1000).height, end + 840);

  Recording m = memo();
  c = build(m);
  EXPECT_EQ(heading_tags(c), (V{"Ideas|", "To do|nothing|L"}));
  EXPECT_EQ(c.rows[1].text, "No idea stood out.");
}

TEST(Column, SummaryCutAndLinks) {
  Recording r = conversation();
  r.note->summary = {point("a"), point("b"), point("c")};
  auto c = build(r);
  // Three points are shown whole; the fourth one brings the cut, the tag and the "all" row.
  EXPECT_EQ(c.rows[0].tag, "");
  EXPECT_EQ(row(c, "all"), nullptr);

  r.note->summary.push_back(point("d", {12.5}));
  c = build(r);
  EXPECT_EQ(c.rows[0].tag, "3 of 4");
  // Ids count from 0, so this is the fourth point, the one cut off.
  EXPECT_EQ(row(c, "point:summary:3"), nullptr);
  ASSERT_NE(row(c, "all"), nullptr);
  EXPECT_EQ(row(c, "all")->text, "Show all 4 points");
  EXPECT_EQ(row(c, "all")->height, 24);
  EXPECT_EQ(row(c, "all")->tone, 2u);

  note::Shown open;
  open.all_summary = true;
  // The section name and index together pick the row "point:summary:3", and no other point becomes
  // current.
  open.selected = std::pair{std::string("summary"), 3};
  c = build(r, open);
  EXPECT_EQ(c.rows[0].tag, "");
  EXPECT_EQ(row(c, "all")->text, "Show fewer");
  const auto* d = row(c, "point:summary:3");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->time, 12.5);
  EXPECT_TRUE(d->current);
  EXPECT_FALSE(row(c, "point:summary:2")->current);
  // -1 stands for a point without a time.
  EXPECT_EQ(row(c, "point:summary:2")->time, -1);
  EXPECT_EQ(d->text_width, 400 - 20);
  // The time link follows the text as three accent pieces.
  const auto& last = d->lines.back();
  // Checked first, since the next lines read the last two pieces; the text starts with a space
  // that sets it off from the symbol.
  ASSERT_GE(last.size(), 3u);
  EXPECT_EQ(last.back().text, " 0:12");
  EXPECT_EQ(last[last.size() - 2].icon->name, "play.fill");
  EXPECT_EQ(last.back().tone, 2);
}

TEST(Column, ActionsOwnersAndDone) {
  Recording r = conversation({speaker("S1", "Moi", true), speaker("S2", "Bob")});
  Action theirs = action("a1", "**Envoyer** le devis", "S2");
  Action mine = action("a2", "Relire", "S1");
  Action twelve = action("a3", "x", std::nullopt, "Douze lettre");  // 12 characters
  Action thirteen = action("a4", "y", std::nullopt, "Treize lettre", "lundi");
  Action done = action("a5", "z", "S1", std::nullopt, std::nullopt, {65});
  Action mine2 = action("a6", "Appeler", "S1");
  r.note->actions = {theirs, mine, twelve, thirteen, done, mine2};
  r.state.edit().actions_done["a5"] = "t";
  auto c = build(r);
  // Of six actions one is done, which leaves five. S1 is the user and owns a2, a6 and a5, but a5
  // is the done one, so two are yours.
  EXPECT_EQ(c.rows[1].tag, "5 open \u00b7 2 yours");
  std::vector<std::string> order;
  for (const auto& i : c.rows)
    if (i.kind == ItemKind::action) order.push_back(i.id);
  // The user's own actions come first; within each group the note's order is kept.
  EXPECT_EQ(order, (std::vector<std::string>{"a2", "a6", "a1", "a3", "a4"}));
  EXPECT_EQ(row(c, "a2")->detail, "You");
  EXPECT_EQ(row(c, "a2")->tone, 2u);
  EXPECT_EQ(row(c, "a1")->detail, "Bob");
  EXPECT_EQ(row(c, "a1")->tone, 1u);
  // The double asterisks become a bold run.
  EXPECT_EQ(row(c, "a1")->lines[0][0].weight, 700);
  EXPECT_EQ(row(c, "a3")->detail, "Douze lettre");
  EXPECT_TRUE(row(c, "a3")->meta_lines.empty());
  // 13 characters are one too many for the label at the side, so the owner moves to the line
  // below, along with the due date.
  EXPECT_EQ(row(c, "a4")->detail, "");
  ASSERT_EQ(row(c, "a4")->meta_lines.size(), 1u);
  EXPECT_EQ(row(c, "a4")->meta_lines[0][0].text, "Treize lettre \u00b7 due lundi");
  EXPECT_EQ(row(c, "a4")->text_width, 400 - 56);
  // A label at the side takes its own width from the text; a4 above has none and keeps the full
  // 344.
  EXPECT_EQ(row(c, "a3")->text_width, 400 - 56 - note::width("Douze lettre", 12, 600));
  // Done actions have no row until they are shown; a single row counts them.
  EXPECT_EQ(row(c, "a5"), nullptr);
  EXPECT_EQ(row(c, "done")->text, "1 done");
  EXPECT_EQ(row(c, "done")->icon, "chevron.right");
  EXPECT_EQ(row(c, "done")->height, 28);

  note::Shown shown;
  shown.show_done = true;
  c = build(r, shown);
  EXPECT_EQ(row(c, "done")->icon, "chevron.down");
  const auto* d = row(c, "a5");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->checked);
  EXPECT_EQ(d->tone, 1u);
  EXPECT_TRUE(d->lines[0][0].marked);
  EXPECT_EQ(d->label, "1:05");
  EXPECT_EQ(d->side_width, note::time_link(icons, 65).second);
  // The row is as tall as the larger of the two heights plus 12: 18.5 + 12 = 30.5.
  EXPECT_EQ(d->height, std::max(17.f, 18.5f) + 12);

  // A memo: all the user's, no owner label, the note's order.
  Recording m = memo();
  m.note->actions = {theirs, mine};
  c = build(m);
  EXPECT_EQ(c.rows[2].tag, "also in My actions");
  EXPECT_EQ(row(c, "a1")->detail, "");
  EXPECT_EQ(row(c, "a1")->tone, 2u);
  // S2's action stays first, as in the note: a memo doesn't sort by owner.
  EXPECT_LT(row(c, "a1")->top_gap, row(c, "a2")->top_gap);
}

TEST(Column, WarningsCheckedAndShown) {
  Recording r = conversation();
  r.note->doubts = {point("Nom \u00ab Jon \u00bb incertain", {300}), point("Autre doute")};
  auto c = build(r);
  EXPECT_EQ(heading_tags(c).back(), "Warnings|2 \u00b7 listen, then correct or set aside|L");
  const auto* w = row(c, "point:warnings:0");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->kind, ItemKind::warning);
  // The tag carries the doubt's key, the same string that checked_doubts holds.
  EXPECT_EQ(w->tag, "check:at 300.0");
  EXPECT_EQ(w->text, "Check");
  EXPECT_EQ(w->icon, "exclamationmark.triangle");
  EXPECT_GE(w->height, 38);
  // The wider of the two links sets the side width, and the text gets what remains of 400.
  float links = std::max(note::width("Correct it", 12, 500), note::width("Check", 12, 500));
  EXPECT_EQ(w->side_width, links);
  EXPECT_EQ(w->text_width, 400 - (links + 22) - 20 - 24);

  // One doubt is matched by its time key, the other by its text, as it has no time.
  r.state.edit().checked_doubts = std::vector<std::string>{"at 300.0", "Autre doute"};
  c = build(r);
  EXPECT_EQ(heading_tags(c).back(), "Warnings|all checked|L");
  EXPECT_EQ(row(c, "point:warnings:0"), nullptr);
  EXPECT_EQ(row(c, "checked")->text, "2 checked \u00b7 Show");
  EXPECT_EQ(row(c, "checked")->height, 32);
  note::Shown shown;
  shown.show_checked = true;
  c = build(r, shown);
  EXPECT_EQ(row(c, "checked")->text, "2 checked \u00b7 Hide");
  // Fetched again because the rebuild replaced the rows w pointed into. The index is still the
  // doubt's place in the note.
  w = row(c, "point:warnings:1");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->checked && w->dimmed);
  EXPECT_EQ(w->text, "Uncheck");
  EXPECT_EQ(w->icon, "checkmark");
}

TEST(Column, FixRowsChipsAndButtons) {
  Recording r = conversation({speaker("S1")});
  doubts::Fix spelling{10, {"Jon", "jean Paul"}, "John", {}, "un pr\u00e9nom", true};
  // This fix has no time and no hint of its own, so the row shows -1 and builds a hint from the
  // heard forms.
  doubts::Fix speaker_fix{std::nullopt, {"Ada", "Adda"}, "Ada", {doubts::FixKind::Speaker, "S1"}, std::nullopt, true};
  doubts::Split split{{spelling, speaker_fix}, {}};
  note::Shown shown;
  shown.undo_text = "S2 named Bob";
  auto c = build(r, shown, 400, 600, &split);
  EXPECT_EQ(heading_tags(c).back(), "To fix|2 \u00b7 fixes the transcript, no new analysis|L");
  std::vector<ItemKind> all = kinds(c);
  // The fixes come last in the column, so the six last rows are theirs: a heading, two fixes each
  // followed by a divider, and the undo row that undo_text brings.
  EXPECT_EQ(std::vector<ItemKind>(all.end() - 6, all.end()), (std::vector<ItemKind>{ItemKind::heading, ItemKind::fix, ItemKind::divider, ItemKind::fix,
                                         ItemKind::divider, ItemKind::undo}));
  const auto& head = c.rows[c.rows.size() - 6];
  const auto& first = c.rows[c.rows.size() - 5];
  const auto& second = c.rows[c.rows.size() - 3];
  EXPECT_EQ(first.top_gap, head.top_gap + 60 + 2);
  // The 1 is the divider between the two fixes.
  EXPECT_EQ(second.top_gap, first.top_gap + first.height + 1);
  EXPECT_EQ(c.rows.back().top_gap, second.top_gap + second.height + 1);
  EXPECT_EQ(c.rows.back().id, "undo-fix");

  // Spelling: a kept chip for the mixed form, the field, the person's buttons.
  EXPECT_EQ(first.id, "spelling|john");
  EXPECT_EQ(first.label, "0:10");
  EXPECT_EQ(first.time, 10);
  EXPECT_EQ(first.text, "un pr\u00e9nom");
  ASSERT_EQ(first.words.size(), 4u);
  EXPECT_EQ(first.words[0].kind, 0u);
  EXPECT_EQ(first.words[0].width, note::width("Jon", 14, 600) + 18);
  EXPECT_EQ(first.words[1].kind, 1u);
  // A kept chip is drawn in a lighter weight and makes room for the word "kept" and 5 of space, on
  // top of the 18 that both chips have.
  EXPECT_EQ(first.words[1].width, note::width("jean Paul", 14, 400) + 18 + note::width("kept", 11, 600) + 5);
  EXPECT_EQ(first.words[2].kind, 3u);
  EXPECT_EQ(first.words[3].text, "John");
  using B = note::FixButton;
  EXPECT_EQ(first.fix_parts, (std::vector<B>{{"Add person", 2, 600, true}, {"Add as term", 0, 500, true},
                                             {"Ignore", 1, 500, true}}));
  // Speaker: the label chip, the hint from the other heard form, one main button.
  EXPECT_EQ(second.words[0].kind, 2u);
  // "Ada" is already the right name, so only the other form is worth showing.
  EXPECT_EQ(second.text, "heard \u00ab Adda \u00bb");
  EXPECT_EQ(second.time, -1);
  EXPECT_EQ(second.fix_parts[0], (B{"Name S1 Ada", 2, 600, true}));

  // A blank field disables the main buttons, never "Ignore".
  shown.edited["spelling|john"] = "   ";
  // The button trims the typed name, while the field keeps the spaces, so the typed text isn't
  // altered.
  shown.edited["speaker|S1"] = " Ada Lovelace ";
  c = build(r, shown, 400, 600, &split);
  const auto* f = row(c, "spelling|john");
  EXPECT_FALSE(f->fix_parts[0].enabled);
  EXPECT_FALSE(f->fix_parts[1].enabled);
  EXPECT_TRUE(f->fix_parts[2].enabled);
  EXPECT_EQ(row(c, "speaker|S1")->fix_parts[0].text, "Name S1 Ada Lovelace");
  EXPECT_EQ(row(c, "speaker|S1")->words[2].text, " Ada Lovelace ");

  // A text the dictionary knows: "Add spelling", enabled while a form is ticked.
  Vocabulary v;
  // The entry is in lower case and still matches "John".
  v.entries = {{"john", "person"}};
  shown.edited.clear();
  doubts::Split term_split{{doubts::Fix{std::nullopt, {"Jon"}, "John", {}, std::nullopt, false}}, {}};
  c = note::column(r, term_split, shown, v, icons, 400, 600);
  f = row(c, "spelling|john");
  EXPECT_EQ(f->words.back().text, "already a person");
  EXPECT_EQ(f->fix_parts, (std::vector<B>{{"Add spelling", 2, 600, true}, {"Ignore", 1, 500, true}}));
  // The fix's only form is now kept, so there is no spelling left to add and the main button is
  // disabled.
  shown.kept["spelling|john"] = {"Jon"};
  c = note::column(r, term_split, shown, v, icons, 400, 600);
  EXPECT_FALSE(row(c, "spelling|john")->fix_parts[0].enabled);
  EXPECT_EQ(row(c, "spelling|john")->words[0].kind, 1u);
  // Not a person: the term first.
  c = build(r, {}, 400, 600, &term_split);
  // The same fix with an empty vocabulary: its last value is false, so the term button leads,
  // where the spelling fix above had "Add person" first.
  EXPECT_EQ(row(c, "spelling|john")->fix_parts[0].text, "Add as term");
}

TEST(Column, MemoSaidBlock) {
  Recording m = memo();
  m.transcript->turns.clear();
  note::Shown shown;
  auto c = build(m, shown);
  // When closed, the block is a single bar of 41 at the end of the column.
  const auto& bar = c.rows.back();
  EXPECT_EQ(bar.kind, ItemKind::said_bar);
  EXPECT_EQ(bar.text, "Show");
  EXPECT_EQ(bar.height, 41);

  shown.said_open = true;
  c = build(m, shown);
  ASSERT_EQ(c.rows.back().kind, ItemKind::body);
  EXPECT_EQ(c.rows.back().text, "No transcript.");
  const auto& open = c.rows[c.rows.size() - 2];
  EXPECT_EQ(open.height, 93);
  EXPECT_EQ(open.text, "Hide");
  // The open bar reaches behind its content: the body starts 52 below the bar's top, inside its
  // height of 93. Adding up row heights would therefore count this part twice.
  EXPECT_EQ(c.rows.back().top_gap, open.top_gap + 52);

  m.transcript->turns = {turn(0, "S1", 0, 4, "premier"), turn(1, "S1", 5, 9, "second")};
  // The index of the playing turn, which marks the second turn as current.
  shown.playing = 1;
  c = build(m, shown);
  const auto& t0 = c.rows[c.rows.size() - 2];
  const auto& t1 = c.rows.back();
  EXPECT_EQ(t0.kind, ItemKind::said_turn);
  EXPECT_FALSE(t0.current);
  EXPECT_TRUE(t1.current);
  EXPECT_EQ(t1.time, 5);
  EXPECT_EQ(t0.text_width, 400 - 94);
  EXPECT_EQ(t1.top_gap, t0.top_gap + t0.height + 2);
  const auto& b = c.rows[c.rows.size() - 3];
  EXPECT_EQ(t0.top_gap, b.top_gap + 48);
  // The bar is measured last turn included: it ends 6 below the bottom of that turn.
  EXPECT_EQ(b.height, t1.top_gap + t1.height + 6 - b.top_gap);
}
