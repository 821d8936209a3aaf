/*
 * Checks the geometry of the note pane: column widths, tabs, body height, and transcript rows as
 * they are wrapped, scrolled and followed. Column and body height are worked out from a Pane and a
 * Recording, while note_view::transcript also keeps a Following with the rows laid out, their
 * width, the scroll place and a counter of scroll requests. Tests therefore pass one Following
 * through successive calls, with scrolled and follow in between, and take a new one for a fresh
 * start. The last tests require that layouts made on several threads, or ahead of time, match a
 * plain layout to the bit.
 */
#include "app/note/models.h"
#include "app/note/transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <random>
#include <thread>

#include "tests/note/fixture.h"

using namespace fixture;

namespace {

const note::IconWidth icons = [](std::string_view, std::uint16_t, float size) { return size; };

// The default width is odd on purpose: its half, 350.5, falls between pixels at scale 1 and on one
// at scale 2.
note_view::Pane pane(float scale, float width = 701, float height = 800, float scroller = 0) {
  note_view::Pane p;
  p.width = width;
  p.height = height;
  p.scale = scale;
  p.scroller = scroller;
  return p;
}

// Sets how far a text wraps by its number of words; the text itself does not matter.
std::string words(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "mot ";
  return s;
}

}  // namespace

TEST(Pane, WidthsSnapToDevicePixels) {
  Recording r = conversation();
  // 701 / 2 = 350.5 has to become a whole point at scale 1. At scale 2 half a point is one device
  // pixel, so the value stands.
  EXPECT_EQ(note_view::column_width(pane(1), r), 351);
  EXPECT_EQ(note_view::column_width(pane(2), r), 350.5);
  Recording m = memo();
  // A memo has no transcript beside it, so its column takes the whole pane.
  EXPECT_EQ(note_view::column_width(pane(2), m), 701);

  for (float scale : {1.f, 2.f}) {
    auto c = note_view::column(pane(scale), r, Vocabulary{}, {}, std::nullopt, icons);
    EXPECT_EQ(c.column.rows.empty(), false);
    EXPECT_EQ(c.empty_text, "");
    // The column ends (available - 160) below its last row, so it fits only
    // when its rows end within 160: a conversation's three headings never do.
    r.note->summary = {point("a")};
    c = note_view::column(pane(scale, 701, 800, 15), r, Vocabulary{}, {}, std::nullopt, icons);
    // The 15 is the scroller's room. At scale 1 this comes to 351 - 65 = 286, at scale 2 to 350.5
    // - 65 = 285.5.
    EXPECT_EQ(c.column.rows[1].text_width, note_view::column_width(pane(scale), r) - 15 - 30 - 20) << scale;
  }
  // A memo is built at most 780 wide.
  auto c = note_view::column(pane(2, 1400), m, Vocabulary{}, {}, std::nullopt, icons);
  EXPECT_EQ(c.column.rows[0].kind, note::ItemKind::heading);
  m.note->ideas = std::vector<Point>{point("idée")};
  c = note_view::column(pane(2, 1400), m, Vocabulary{}, {}, std::nullopt, icons);
  // 730, not 1350: the cap applies before the margins come off, and this pane sets aside no room
  // for a scroller.
  EXPECT_EQ(c.column.rows[1].text_width, 780 - 30 - 20);
}

TEST(Pane, LongNotesLeaveRoomForTheScroller) {
  Recording r = conversation();
  for (int i = 0; i < 40; ++i) r.note->summary.push_back(point(words(30)));
  note::Shown all;
  // Unfolds the summary; otherwise most of the forty points would stay hidden behind a link.
  all.all_summary = true;
  auto c = note_view::column(pane(2, 701, 800, 15), r, Vocabulary{}, all, std::nullopt, icons);
  EXPECT_EQ(c.column.rows[1].text_width, 350.5f - 15 - 30 - 20);
  // Confirms that the column really overflows, without which the width above would prove nothing
  // about the scroller.
  EXPECT_GT(c.column.height, c.available);
}

TEST(Pane, TabsFitOrShrink) {
  Recording r = conversation();
  r.note->open_questions = {point("q")};
  auto c = note_view::column(pane(2, 2000), r, Vocabulary{}, {}, std::nullopt, icons);
  // Summary, actions, decisions and questions. The first three are there even when empty, with a
  // count of 0, and no doubts means no doubts tab.
  ASSERT_EQ(c.tabs.size(), 4u);
  EXPECT_TRUE(c.show_tabs);
  EXPECT_TRUE(c.tabs[0].selected);
  EXPECT_EQ(c.tabs[3].key, "questions");
  EXPECT_EQ(c.tabs[0].count_runs[0].text, "0");
  EXPECT_EQ(c.tabs[0].count_runs[0].size, 13);
  // Kept for the comparison with the narrow pane below, which has the same height.
  float wide = c.available;

  c = note_view::column(pane(2, 300), r, Vocabulary{}, {}, note::Section::decisions, icons);
  // Tabs that do not fit are still filled in and still mark the chosen section, only with smaller
  // counts; show_tabs tells the view which form to draw.
  EXPECT_FALSE(c.show_tabs);
  EXPECT_TRUE(c.tabs[2].selected);
  EXPECT_FALSE(c.tabs[0].selected);
  EXPECT_EQ(c.tabs[0].count_runs[0].size, 12);
  // The shrunk form takes one point less, which goes to the rows.
  EXPECT_EQ(c.available, wide + 1);

  Recording none = conversation();
  none.note.reset();
  c = note_view::column(pane(2, 80), none, Vocabulary{}, {}, std::nullopt, icons);
  EXPECT_TRUE(c.tabs.empty());
  // Half of the 80 wide pane is 40, so a column exactly as wide as the tabs still counts as a fit.
  EXPECT_TRUE(c.show_tabs);  // natural width 40
  EXPECT_EQ(c.empty_text, "No summary yet.");
}

TEST(Pane, BodyHeight) {
  Recording r = conversation();
  auto p = pane(2, 700, 800);
  // No chips: 83; strip of one lane without levels: max(9, 36) + 21.
  EXPECT_EQ(note_view::body_height(p, r), 800 - (83 + 16) - 1 - 57);
  r.transcript->speakers = {speaker("S1", "Moi", true), speaker("S2")};
  // The chips raise the head from 83 to 112. Two lanes of 9 without levels still stay under the
  // minimum of 36, so the strip does not grow.
  EXPECT_EQ(note_view::body_height(p, r), 800 - (112 + 16) - 1 - 57);
  r.transcript->speakers[1].confirmation = true;
  p.undo_strip = true;
  p.has_levels = true;
  r.transcript->speakers.push_back(speaker("S3", "Bob", true));
  // No chip asks a question any more, which makes the head 109 instead of 112. The undo strip adds
  // 30, and with levels three lanes of 15 give 45, now above the minimum.
  EXPECT_EQ(note_view::body_height(p, r), 800 - (109 + 30 + 16) - 1 - (45 + 21));
  r.transcript.reset();
  // Without a transcript both the chips and the strip go; the undo strip stays.
  EXPECT_EQ(note_view::body_height(p, r), 800 - (83 + 30 + 16) - 1);
}

TEST(Transcript, RowsAndHeights) {
  Recording r = conversation({speaker("S1", "Ada", true), speaker("S2", "Bob")},
                             {turn(0, "S1", 0, 4, "un"), turn(1, "S2", 5, 9, "deux"), turn(2, "S9", 10, 12, "trois")});
  auto rows = note::transcript(r, 400);
  ASSERT_EQ(rows.rows.size(), 3u);
  EXPECT_EQ(rows.rows[0].speaker, "Ada (you)");
  EXPECT_TRUE(rows.rows[0].mine);
  EXPECT_EQ(rows.rows[1].speaker, "Bob");
  // A turn whose speaker is not in the list shows the bare label.
  EXPECT_EQ(rows.rows[2].speaker, "S9");
  float line = text::line_height(14);
  // The first row starts at 0, so this is its height, line + 30, plus the gap of 6.
  EXPECT_EQ(rows.rows[1].y, line + 36);
  EXPECT_EQ(rows.rows[1].height, line + 30);
  // Three rows, the two gaps between them and 18 below the last one.
  EXPECT_EQ(rows.height, 3 * (line + 30) + 2 * 6 + 18);

  r.transcript->turns[1].text = words(80);
  auto wrapped = note::transcript(r, 400);
  EXPECT_GT(wrapped.rows[1].height, line + 30);
  EXPECT_EQ(wrapped.rows[2].y, wrapped.rows[1].y + wrapped.rows[1].height + 6);

  Recording empty = conversation();
  EXPECT_TRUE(note::transcript(empty, 400).rows.empty());
  // An empty transcript has no bottom margin either.
  EXPECT_EQ(note::transcript(empty, 400).height, 0);
}

TEST(Transcript, FollowsThePlayHead) {
  Recording r = conversation({speaker("S1")});
  // Turn i starts at i * 10 seconds, which is how the loops below recognise turn 20 by its start
  // of 200.
  for (int i = 0; i < 60; ++i) r.transcript->turns.push_back(turn(i, "S1", i * 10, i * 10 + 9, words(40)));
  for (float scale : {1.f, 2.f}) {
    note_view::Following f;
    auto p = pane(scale, 900, 700, 15);
    auto m = note_view::transcript(f, p, r, std::nullopt, false);
    // seq counts the requests to move the view. The view scrolls when the number rises, so it must
    // stay put when nothing should move.
    EXPECT_EQ(m.seq, 0u);
    EXPECT_EQ(m.follow_text, "follows the audio");
    // Go by the text beside it: this is false while the view follows the audio and true once the
    // user has scrolled away.
    EXPECT_FALSE(m.following);
    EXPECT_EQ(m.empty_text, "");
    EXPECT_LT(m.turns.size(), 60u);  // only rows near the view
    float w = 900 - note_view::column_width(p, r) - 31;
    EXPECT_EQ(f.rows_width, w);

    m = note_view::transcript(f, p, r, 20, true);
    EXPECT_EQ(m.seq, 1u);
    // A reference into f.rows. It stays usable because the pane's width does not change within
    // this pass, so the rows are not laid out again.
    const auto& row = f.rows.rows[20];
    float visible = note_view::body_height(p, r) - 44;
    // The current row is drawn 1.5 taller. The point 15% down that row lands 15% down the visible
    // part, which is the body less the 44 of the bar above the turns.
    EXPECT_EQ(m.scroll, note_view::snap(row.y + 0.15f * (row.height + 1.5f) - 0.15f * visible, scale));
    // The stored rows keep their plain heights; the extra 1.5 of the current row is added only to
    // what is shown.
    EXPECT_EQ(m.height, f.rows.height + 1.5f);
    for (const auto& t : m.turns) {
      if (t.start == 200) {
        // 2 marks the turn being played, 1 the same turn when paused, and 0 one still to come.
        EXPECT_EQ(t.playing, 2);
        EXPECT_EQ(t.height, row.height + 1.5f);
      } else if (t.start > 200) {
        EXPECT_EQ(t.playing, 0);
      }
    }
    // The same turn, paused: no new request, the mark changes.
    m = note_view::transcript(f, p, r, 20, false);
    EXPECT_EQ(m.seq, 1u);
    for (const auto& t : m.turns) {
      if (t.start == 200) {
        EXPECT_EQ(t.playing, 1);
      }
    }
    EXPECT_EQ(m.turns.front().time_text[0].text, note::clock_text(m.turns.front().start));

    // Scrolled away: the turn moves on without a request.
    note_view::scrolled(f, 50);
    m = note_view::transcript(f, p, r, 21, true);
    EXPECT_EQ(m.seq, 1u);
    EXPECT_EQ(m.scroll, 50);
    EXPECT_TRUE(m.following);
    EXPECT_EQ(m.follow_text, "paused following");
    note_view::follow(f);
    m = note_view::transcript(f, p, r, 21, true);
    // The turn is still 21, so it is the return to following that makes the new request.
    EXPECT_EQ(m.seq, 2u);

    // The last turn scrolls no further than the end.
    m = note_view::transcript(f, p, r, 59, true);
    // The place worked out for turn 59 lies past the end, so the scroll is held at the full height
    // less the visible part, and at 0 should everything fit.
    EXPECT_EQ(m.scroll, note_view::snap(std::max(f.rows.height + 1.5f - visible, 0.f), scale));
  }
}

// The turn at the top of the view stays at the top, as far into it, when
// the transcript is wrapped again for another width (the split, the window)
// or scale; the view is asked to move there.
TEST(Transcript, KeepsTheTurnAtTheTopAcrossAWidthOrScale) {
  Recording r = conversation({speaker("S1")});
  // Turns run from 12 to 51 words, so rows wrap by different amounts and simply scaling the old
  // scroll would miss the turn.
  for (int i = 0; i < 420; ++i) r.transcript->turns.push_back(turn(i, "S1", i * 10, i * 10 + 9, words(12 + i % 40)));
  auto split = [](note_view::Pane p, double share) {
    p.split = share;
    return p;
  };
  struct Case {
    const char* name;
    note_view::Pane from, to;
  } cases[] = {
      {"the window narrower", pane(2, 1300, 800, 15), pane(2, 900, 800, 15)},
      {"the window wider", pane(2, 900, 800, 15), pane(2, 1600, 800, 15)},
      {"the split moved", pane(2, 1300, 800, 15), split(pane(2, 1300, 800, 15), 0.3)},
      {"another scale", pane(2, 1301, 800, 15), pane(1, 1301, 800, 15)},
  };
  // The scale case is 1301 wide because half of it, 650.5, snaps to 651 at scale 1; with an even
  // width the rows would not be wrapped again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    note_view::Following f;
    // The first call lays out the rows that the scroll place is then chosen from.
    note_view::transcript(f, c.from, r, std::nullopt, false);
    ASSERT_GT(f.rows.rows.size(), 340u);
    const note::Row& row = f.rows.rows[340];
    // A quarter of the way into turn 340. The row reference is used here for the last time, as the
    // next layout replaces the rows behind it.
    note_view::scrolled(f, row.y + 0.25f * row.height);
    std::uint32_t seq = f.seq;
    float before_width = f.rows_width;
    auto m = note_view::transcript(f, c.to, r, std::nullopt, false);
    // Makes sure the text was wrapped again; with an unchanged width the checks below would pass
    // without testing anything.
    ASSERT_NE(f.rows_width, before_width);
    EXPECT_GT(m.seq, seq);
    // Finds the first row that begins below the scroll place; the row before it is the one at the
    // top of the view.
    auto at = std::upper_bound(f.rows.rows.begin(), f.rows.rows.end(), m.scroll,
                               [](float y, const note::Row& row) { return y < row.y; });
    ASSERT_NE(at, f.rows.rows.begin());
    const note::Row& top = *(at - 1);
    EXPECT_EQ(top.i, 340u);
    // Row heights change in steps of whole lines and the scroll snaps to pixels, so the share is
    // compared with a small tolerance.
    EXPECT_NEAR((m.scroll - top.y) / top.height, 0.25, 0.02);
    EXPECT_TRUE(m.following);  // still the user's place, not the audio's
  }
}

TEST(Transcript, EmptyTexts) {
  note_view::Following f;
  Recording r = conversation();
  EXPECT_EQ(note_view::transcript(f, pane(2), r, std::nullopt, false).empty_text, "No transcript.");
  r.meta.status = "processing";
  // Only processing together with a missing transcript gives the text that promises one; the empty
  // transcript above gives "No transcript."
  r.transcript.reset();
  EXPECT_EQ(note_view::transcript(f, pane(2), r, std::nullopt, false).empty_text,
            "The transcript appears once the speakers are named.");
}

namespace {

// Rows equal to the bit, floats included.
void expect_same(const note::Rows& a, const note::Rows& b) {
  // Comparing bits is stricter than comparing floats, which would let 0 and -0 pass as equal.
  auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  // The size checks are ASSERTs because the loops index both sides. A failure leaves this function
  // only; the calling test goes on.
  ASSERT_EQ(a.rows.size(), b.rows.size());
  EXPECT_EQ(bits(a.height), bits(b.height));
  for (std::size_t k = 0; k < a.rows.size(); ++k) {
    const auto &x = a.rows[k], &y = b.rows[k];
    SCOPED_TRACE(k);
    EXPECT_EQ(x.speaker, y.speaker);
    EXPECT_EQ(x.i, y.i);
    EXPECT_EQ(x.start, y.start);
    EXPECT_EQ(x.mine, y.mine);
    EXPECT_EQ(bits(x.y), bits(y.y));
    EXPECT_EQ(bits(x.height), bits(y.height));
    ASSERT_EQ(x.tops.size(), y.tops.size());
    for (std::size_t l = 0; l < x.tops.size(); ++l) EXPECT_EQ(bits(x.tops[l]), bits(y.tops[l]));
    ASSERT_EQ(x.lines.size(), y.lines.size());
    for (std::size_t l = 0; l < x.lines.size(); ++l) {
      ASSERT_EQ(x.lines[l].size(), y.lines[l].size());
      for (std::size_t p = 0; p < x.lines[l].size(); ++p) {
        const auto &u = x.lines[l][p], &v = y.lines[l][p];
        EXPECT_EQ(u.text, v.text);
        EXPECT_EQ(u.icon, v.icon);
        EXPECT_EQ(bits(u.size), bits(v.size));
        EXPECT_EQ(bits(u.x), bits(v.x));
        EXPECT_EQ(bits(u.width), bits(v.width));
        EXPECT_EQ(u.weight, v.weight);
        EXPECT_EQ(u.figures, v.figures);
      }
    }
  }
}

}  // namespace

TEST(Transcript, ThreadsLayOutAsOneThreadDoes) {
  // Texts that wrap in different ways: none at all, accents, joined emoji and flags, right-to-left
  // script, script without spaces, line breaks, and a word wider than a line.
  const std::vector<std::string> texts = {
      "",
      "Élodie a réservé la salle « Cœur » pour jeudi — d'accord ?",
      "The build is green again 🎉👍🏽 and the flag 🇫🇷 ships",
      "مرحبا بكم في الاجتماع، سنبدأ بعد قليل",
      "会議は午後三時に始まります。資料を確認してください。",
      "a\nb\n\nnew lines inside a turn",
      "supercalifragilisticexpialidocious-and-then-some-more-unbroken-text-that-overflows-a-line",
  };
  Recording r = conversation({speaker("S1", "Ada", true), speaker("S2", "Bob")});
  // A fixed seed, so a failure comes back with the same turns on the next run.
  std::mt19937 rng(3);
  for (int i = 0; i < 600; ++i) {
    std::string t = texts[rng() % texts.size()];
    // Twelve of the 600 turns, numbers 7, 57 and so on up to 557, may reach almost 3000 words,
    // which makes the work uneven between threads.
    if (i % 50 == 7) t = words(int(rng() % 3000));  // long turns, past the cut for some
    else if (i % 3 == 0) t += " " + words(int(rng() % 60)) + texts[rng() % texts.size()];
    r.transcript->turns.push_back(turn(i, i % 4 ? "S1" : "S2", i * 10, i * 10 + 9, t));
  }
  for (float width : {400.f, 613.5f}) {
    SCOPED_TRACE(width);
    // The one-thread layout on a thread of its own, with none of this thread's measures kept.
    note::Rows alone;
    // The join has to come before the comparison, as the thread writes to alone through a
    // reference.
    std::thread([&] { alone = note::transcript(r, width, true); }).join();
    expect_same(note::transcript(r, width), alone);
    expect_same(note::transcript(r, width), alone);  // again, from the threads' caches
  }
}

// A transcript laid out ahead on another thread is only a head start: the
// rows shown with it are the rows a fresh layout makes for the pane and
// recording shown, whatever changed in between.
TEST(Transcript, ALayoutMadeAheadShowsWhatAFreshLayoutShows) {
  Recording r = conversation({speaker("S1", "Ada", true), speaker("S2", "Bob")});
  for (int i = 0; i < 30; ++i) r.transcript->turns.push_back(turn(i, i % 2 ? "S2" : "S1", i * 10, i * 10 + 9, words(5 + i * 7 % 40)));
  const note_view::Pane at = pane(2, 1000, 800, 40);
  auto shown = [](note_view::Following& f, const note_view::Pane& p, const Recording& rec) {
    return note_view::transcript(f, p, rec, std::nullopt, false);
  };
  struct Case {
    const char* what;
    // Changes the pane or the recording after the layout was made ahead, as a user might while it
    // is being prepared.
    std::function<void(note_view::Pane&, Recording&)> change;
    bool taken;  // the prepared rows are taken as made for this pane
  } cases[] = {
      {"nothing changed", [](note_view::Pane&, Recording&) {}, true},
      {"a wider pane", [](note_view::Pane& p, Recording&) { p.width = 1200; }, false},
      {"another split", [](note_view::Pane& p, Recording&) { p.split = 0.4; }, false},
      // As tall as the transcript: it fits, so the scroller's room is not kept.
      {"a pane it fits in", [](note_view::Pane& p, Recording&) { p.height = 20000; }, false},
      {"an edited turn", [](note_view::Pane&, Recording& x) { x.transcript->turns[3].text = words(90); }, true},
      {"a turn fewer", [](note_view::Pane&, Recording& x) { x.transcript->turns.pop_back(); }, true},
      {"a renamed speaker", [](note_view::Pane&, Recording& x) { x.transcript->speakers[1].name = "Roberta"; }, true},
      {"another recording", [](note_view::Pane&, Recording& x) { x.meta.id = "other"; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    note_view::Prepared ahead;
    // Prepared on another thread and joined before ahead is read.
    std::thread([&] { ahead = note_view::prepare(at, r); }).join();
    ASSERT_EQ(ahead.laid.rows_id, r.meta.id);
    note_view::Pane p = at;
    // A copy for this case, so r stays as it was prepared and the next case starts from the same
    // state.
    Recording now = r;
    c.change(p, now);
    note_view::Following f;
    // Taking depends on the layout's geometry and the recording's id, not on its words. An edited
    // turn is therefore still taken, and the next transcript call has to lay out again whatever
    // differs.
    EXPECT_EQ(note_view::take(f, std::move(ahead), p, now), c.taken);
    // Has not seen the prepared rows, so what it shows is the reference for both outcomes of take.
    note_view::Following fresh;
    auto want = shown(fresh, p, now);
    auto got = shown(f, p, now);
    EXPECT_EQ(got.turns, want.turns);
    EXPECT_EQ(got.height, want.height);
    // Compares all the rows as well, since the turns above include only those near the view.
    expect_same(f.rows, fresh.rows);
  }
}
