// The note's player on a recording with a real audio.wav and the silent
// player: time links play from the turn's start and follow again, the strip
// plays where it is clicked and keeps the user's scroll, a turn lets the
// picked point go, My actions opens a recording at its moment, and playback
// waits while a call records.
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/presenters/calls.h"
#include "platform/audio/audio.h"
#include "tests/app/support/note_library.h"
#include "tests/app/support/shown_window.h"
#include "tests/record/wav_support.h"

namespace fs = std::filesystem;

namespace {

// The note library with 1800 s of audio under the conversation, played by
// the silent player, the conversation shown.
struct Played : testing::Test {
  Shell s{false, "{}", fs::path(KAVRO_SOURCE_DIR) / "tests/note/fixtures/library"};
  Note* n = nullptr;

  void SetUp() override {
    spit(s.library() / kTalk / "audio.wav", support::wav16(std::vector<int16_t>(200 * 1800, 500), 1, 200));
    s.c().note.write()->player.open = Silent::open;
    // The start showed the conversation already, before it had audio.
    s.list().select(std::nullopt);
    s.list().select(kTalk);
    n = s.g().find<Note>();
    ASSERT_TRUE(n->loaded);
  }
  void TearDown() override { audio::hold_playback(false); }

  double clock() { return s.c().note.read()->player.clock; }
  bool playing() { return s.c().note.read()->player.playing; }
  bool away() { return s.c().note.read()->following.away; }
  std::string clock_text() {
    std::string out;
    for (int i = 0; i < n->clock_runs->count(); ++i) out += n->clock_runs->row<::Run>(i).text.toStdString();
    return out;
  }
  std::string toast() { return s.g().find<Toast>()->text.toStdString(); }
  void pause() {
    if (playing()) emit n->toggle_play();
  }
};

using shown_window::centre;
using shown_window::find_item;

}  // namespace

// A note point's time and a transcript turn play from the turn's start and
// bring the following back; the turn also lets the picked point go. A strip
// click plays paused audio from where it was clicked and leaves the user's
// scroll as it was.
TEST_F(Played, TimeLinksAndTheStripPlay) {
  s.c().note.write()->following.away = true;
  emit n->item_clicked("point:summary:1");  // at 25 s, in the turn of 12–40 s
  EXPECT_TRUE(playing());
  EXPECT_NEAR(clock(), 12, 0.5);
  EXPECT_FALSE(away());
  EXPECT_TRUE(s.c().keep_time.isActive());
  EXPECT_EQ(s.c().note.read()->shown.selected, std::pair(std::string("summary"), std::uint64_t(1)));
  EXPECT_TRUE(n->playing);
  EXPECT_TRUE(s.g().find<AppMenu>()->playing);

  pause();
  s.c().note.write()->following.away = true;
  std::uint32_t asked = s.c().note.read()->following.seq;
  emit n->strip_seek(0.5);
  EXPECT_TRUE(playing());
  EXPECT_NEAR(clock(), 900, 0.5);
  // The user's scroll stays: still away, and the transcript is not moved.
  EXPECT_TRUE(away());
  EXPECT_EQ(s.c().note.read()->following.seq, asked);
  EXPECT_TRUE(s.c().keep_time.isActive());

  emit n->play_turn(50);  // inside the turn of 41–75 s
  EXPECT_TRUE(playing());
  EXPECT_NEAR(clock(), 41, 0.5);
  EXPECT_FALSE(away());
  EXPECT_FALSE(s.c().note.read()->shown.selected);
}

// My actions' time link opens the recording with its player paused at the
// start of the moment's turn, shown on the clock; the title's link (no
// moment) leaves the play head where it is.
TEST_F(Played, MyActionsOpensTheRecordingAtItsMoment) {
  struct Case {
    const char* from;  // the recording shown before
    double seconds;
    double clock;
    const char* text;
  } cases[] = {
      {kNoteMemo, 50, 41, "0:41 / 30:00"},
      {kTalk, 130, 121, "2:01 / 30:00"},
      {kTalk, -1, 121, "2:01 / 30:00"},
      {kNoteMemo, 76.5, 76, "1:16 / 30:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    s.list().select(c.from);
    emit s.g().find<MyActions>()->open_recording(kTalk, c.seconds);
    EXPECT_EQ(s.g().find<App>()->selected_id, kTalk);
    EXPECT_TRUE(n->loaded);
    EXPECT_FALSE(playing());
    EXPECT_DOUBLE_EQ(clock(), c.clock);
    EXPECT_EQ(clock_text(), c.text);
  }
  // The moment is used once: showing the recording again leaves the play head.
  s.note().skip(5);
  s.c().show();
  EXPECT_DOUBLE_EQ(clock(), 81);
}

// While a call records the Play item is off and the play disc dimmed; a
// click on it, Ctrl+Return and a time link say why and play nothing. Once
// the call ends, Play plays again.
TEST_F(Played, PlaybackWaitsWhileACallRecords) {
  const std::string waits = "Playback waits until the call recording stops.";
  QQuickWindow* w = shown_window::show(s);
  ASSERT_TRUE(w);
  EXPECT_TRUE(s.g().find<AppMenu>()->play_enabled);

  audio::hold_playback(true);
  s.c().presenter<CallsPresenter>().show_call();
  shown_window::frames(w);
  EXPECT_FALSE(s.g().find<AppMenu>()->play_enabled);
  EXPECT_TRUE(s.g().find<AppMenu>()->play_held);
  EXPECT_TRUE(n->play_held);
  QQuickItem* disc = find_item(w->contentItem(), "play_touch");
  ASSERT_TRUE(disc);
  EXPECT_LT(find_item(w->contentItem(), "press_layer")->opacity(), 0.5);

  auto clear = [&] { PUT(s.g().find<Toast>(), text, QString()); };
  QTest::mouseClick(w, Qt::LeftButton, {}, centre(disc));
  EXPECT_EQ(toast(), waits);
  clear();
  QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(toast(), waits);
  clear();
  emit n->jump(50);
  EXPECT_EQ(toast(), waits);
  EXPECT_FALSE(playing());
  EXPECT_DOUBLE_EQ(clock(), 0);

  audio::hold_playback(false);
  s.c().presenter<CallsPresenter>().show_call();
  shown_window::frames(w);
  EXPECT_TRUE(s.g().find<AppMenu>()->play_enabled);
  EXPECT_FALSE(n->play_held);
  clear();
  QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(playing());
  EXPECT_EQ(toast(), "");
}

// A user who was playing when a call began can still pause, and no toast
// says playback waits. A skip past the end stops at the length, played or
// paused, and a skip back before 0 stops at 0.
TEST_F(Played, PausesWhileHeldAndSkipsNoFurtherThanTheEnds) {
  emit n->toggle_play();
  ASSERT_TRUE(playing());
  audio::hold_playback(true);
  emit n->toggle_play();
  EXPECT_FALSE(playing());
  EXPECT_EQ(toast(), "");
  audio::hold_playback(false);

  struct Case {
    bool play;
    double from, step, to;
  } cases[] = {{false, 1795, 15, 1800}, {true, 1795, 15, 1800}, {false, 3, -15, 0}, {true, 3, -15, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + c.step);
    pause();
    s.note().seek(c.from);
    if (c.play) emit n->toggle_play();
    s.note().skip(c.step);
    EXPECT_NEAR(clock(), c.to, 0.05);
    EXPECT_NEAR(s.c().note.read()->player.audio->position(), c.to, 0.05);
    // Skipped to the end it stops there; it does not start again from 0.
    EXPECT_EQ(playing(), c.play && c.to == 0);
    s.c().note.write()->player.tick();
    EXPECT_NEAR(clock(), c.to, 0.05);
  }
}

// A Play that cannot start says so where the user pressed: the disc stays
// at Play, the clock where it was, and a toast gives the reason; audio that
// does not open (24-bit) says why at a press of its dimmed disc.
TEST_F(Played, APlayThatFailsSaysWhyAndStaysAtPlay) {
  QQuickWindow* w = shown_window::show(s);
  ASSERT_TRUE(w);
  audio::use(audio::pulse("unix:" + (s.dir().path() / "no-sound-server").string()));
  s.c().note.write()->player.open = Sound::open;
  s.list().select(std::nullopt);
  s.list().select(kTalk);
  ASSERT_TRUE(n->loaded);
  QQuickItem* disc = find_item(w->contentItem(), "play_touch");
  ASSERT_TRUE(disc);
  QTest::mouseClick(w, Qt::LeftButton, {}, centre(disc));
  EXPECT_FALSE(playing());
  EXPECT_FALSE(n->playing);
  EXPECT_THAT(toast(), testing::StartsWith("Could not play the audio: the sound server is not reachable"));
  EXPECT_FALSE(s.c().keep_time.isActive());
  EXPECT_EQ(clock_text(), "0:00 / 30:00");

  // 24-bit samples: the disc is dimmed, and a press says why.
  PUT(s.g().find<Toast>(), text, QString());
  std::string wav = support::wav16(std::vector<int16_t>(300, 500), 1, 200, 24);
  spit(s.library() / kTalk / "audio.wav", wav);
  s.list().select(std::nullopt);
  s.list().select(kTalk);
  shown_window::frames(w);
  EXPECT_FALSE(n->loaded);
  EXPECT_TRUE(n->has_audio);
  QTest::mouseClick(w, Qt::LeftButton, {}, centre(disc));
  EXPECT_FALSE(playing());
  EXPECT_EQ(toast(), "Could not open the audio: not a WAV file the app reads");
  audio::use(nullptr);
}

// The toast that says playback waits goes when the call ends, and sits
// above the player bar, clear of the play disc.
TEST_F(Played, TheWaitToastGoesWithTheCallAndLeavesTheDiscClear) {
  QQuickWindow* w = shown_window::show(s);
  ASSERT_TRUE(w);
  audio::hold_playback(true);
  s.c().presenter<CallsPresenter>().show_call();
  shown_window::frames(w);
  QQuickItem* disc = find_item(w->contentItem(), "play_touch");
  ASSERT_TRUE(disc);
  QTest::mouseClick(w, Qt::LeftButton, {}, centre(disc));
  EXPECT_EQ(toast(), "Playback waits until the call recording stops.");
  shown_window::frames(w);
  QQuickItem* card = find_item(w->contentItem(), "toast_card");
  ASSERT_TRUE(card);
  QRectF toast_box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
  QQuickItem* bar = find_item(w->contentItem(), "bar_layer");
  ASSERT_TRUE(bar);
  QRectF bar_box = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
  EXPECT_LE(toast_box.bottom(), bar_box.top());

  audio::hold_playback(false);
  s.c().presenter<CallsPresenter>().show_call();
  EXPECT_EQ(toast(), "");
  // Another toast stays when a call ends.
  s.c().say("Something else.");
  audio::hold_playback(true);
  s.c().presenter<CallsPresenter>().show_call();
  audio::hold_playback(false);
  s.c().presenter<CallsPresenter>().show_call();
  EXPECT_EQ(toast(), "Something else.");
}

namespace {

// The note library's recording in line, shown while the pipeline runs it
// and writes what a run writes: audio.wav at its first step, then the
// transcript, the note and "done".
struct ShownRun : testing::Test {
  static constexpr const char* kInLine = "20261231-083000";
  Shell s{false, "{}", fs::path(KAVRO_SOURCE_DIR) / "tests/note/fixtures/library"};
  fs::path folder = s.library() / kInLine;
  Note* n = nullptr;

  void SetUp() override {
    s.c().note.write()->player.open = Silent::open;
    s.list().select(kInLine);
    n = s.g().find<Note>();
  }
  void meta(const std::string& rest) {
    spit(folder / "meta.json", R"({"id": "20261231-083000", "recorded_at": "2026-12-31T08:30:00+01:00", "source": "file", )" +
                                   rest + "}");
  }
  // What the heartbeat does once it sees meta.json written again.
  void noticed() {
    s.c().queue_changed({{kInLine}, false});
    s.c().show();
  }
  void audio(double seconds) {
    spit(folder / "audio.wav", support::wav16(std::vector<int16_t>(size_t(16000 * seconds), 3000), 1, 16000));
  }
  std::string clock_text() {
    std::string out;
    for (int i = 0; i < n->clock_runs->count(); ++i) out += n->clock_runs->row<::Run>(i).text.toStdString();
    return out;
  }
  bool playing() { return s.c().note.read()->player.playing; }
};

}  // namespace

// A recording that finishes while it is shown plays: its audio and levels
// load once its audio is there, without the user moving; audio written
// again loads with its new length; a refresh with the file unchanged leaves
// a playing player playing.
TEST_F(ShownRun, ARecordingThatFinishesWhileShownPlays) {
  EXPECT_EQ(n->state, int(NoteState::Pipeline));
  meta(R"("status": "processing", "step": 2, "pid": 1)");
  audio(60);
  noticed();
  meta(R"("status": "done", "duration": 60)");
  spit(folder / "transcript.json",
       R"({"speakers": [{"label": "S1", "display": "S1"}], "turns": [{"i": 0, "speaker": "S1", "start": 0, "end": 60, "text": "Hello."}]})");
  spit(folder / "note.json",
       R"({"title": "In line", "summary": [], "decisions": [], "open_questions": [], "doubts": [], "actions": []})");
  noticed();
  ASSERT_EQ(n->state, int(NoteState::Note));
  EXPECT_TRUE(n->loaded);
  EXPECT_TRUE(n->has_levels);
  EXPECT_EQ(clock_text(), "0:00 / 1:00");
  emit n->toggle_play();
  EXPECT_TRUE(playing());
  Audio* was = s.c().note.read()->player.audio.get();
  noticed();
  EXPECT_TRUE(playing());
  EXPECT_EQ(s.c().note.read()->player.audio.get(), was);

  // Written again, half as long: the clock reads the new length.
  emit n->toggle_play();
  audio(30);
  s.c().show();
  EXPECT_TRUE(n->loaded);
  EXPECT_EQ(clock_text(), "0:00 / 0:30");
}
