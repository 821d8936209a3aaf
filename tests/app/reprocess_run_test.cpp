// A re-process run in a temporary library: instructions.md, the ticks set
// aside and meta.json's redo keys; a failed write queues nothing and keeps
// the sheet open; snapshot mode and a recording already in line write nothing.
#include <gtest/gtest.h>

#include "app/model/reprocess_sheet.h"
#include "core/meta.h"
#include "tests/app/support/app_fixture.h"
#include "core/files.h"

namespace fs = std::filesystem;

namespace {

// A shell on its own library, with the meeting's folder at hand. meta() and state() read the disk
// at each call, so they show what a run has just written, while next() reads the queue in memory.
struct Redo {
  explicit Redo(const std::string& settings = "{}", bool snapshot = false) : s(snapshot, settings) {}
  Shell s;
  // Built from the shell's library, so it must stay declared after s: members are initialised in
  // the order of their declaration.
  fs::path folder = s.library() / kMeeting;
  ReprocessData* d() { return s.g().find<ReprocessData>(); }
  Json meta() { return meta::read(folder); }
  Json state() { return Json::parse(slurp(folder / "state.json")); }
  std::optional<std::string> next() { return s.c().queue.read()->process_next; }
};

}  // namespace

TEST(ReprocessRun, WritesTheInstructionsSetsTheTicksAsideAndPutsTheRecordingInLine) {
  struct Case {
    const char* what;
    const char* settings;
    int start;  // clicked after opening (-1: keep "The note")
    // This is what the sheet holds when the run starts; connectors_written is what meta.json must
    // then say. They differ when the API key is chosen.
    bool connectors;
    const char* redo;
    bool connectors_written;
    bool failed = false;  // the recording's last run failed with an error
  };
  const Case cases[] = {
      {"the note", "{}", -1, false, "synthese", false},
      {"the words, with connectors", "{}", 2, true, "transcribe", true},
      {"connectors asked before the API key was chosen", R"({"claudeConnection": "api"})", 0, true, "audio", false},
      {"a failed run, its error cleared", "{}", -1, false, "synthese", false, true},
  };
  for (const auto& c : cases) {
    // Each case gets a new library, because a run changes meta.json and state.json and puts the
    // recording in line.
    Redo t(c.settings);
    if (c.failed) {
      Json m = t.meta();
      m["status"] = "failed";
      m["error"] = "The pipeline stopped at the transcript.";
      spit(t.folder / "meta.json", m.dump());
      // The file was changed behind the app's back, so the recording is loaded again before the
      // sheet opens on it.
      t.s.c().reload(kMeeting);
    }
    t.s.sheets().open_reprocess(kMeeting);
    if (c.start >= 0) {
      // The sheet opens with step 4 as the start. Clicking it clears the choice, and the second
      // click then picks the start from nothing: 4, none, 2 in the second case.
      emit t.d()->toggle_step(4);
      emit t.d()->toggle_step(c.start);
    }
    if (c.connectors) {
      // Set in the sheet's state as it was before the choice changed.
      auto v = t.s.c().view.write();
      // Written straight into the state, since with an API key the sheet's own toggle leaves
      // connectors off. The run itself must drop the stale choice.
      std::get<Sheet::Reprocess>(v->screens.sheet->value).connectors = true;
    }
    emit t.d()->edited("  Nadia leads the release.  \n");
    emit t.d()->run();

    // The text is trimmed at both ends and saved with a single newline.
    EXPECT_EQ(slurp(t.folder / "instructions.md"), "Nadia leads the release.\n") << c.what;
    Json m = t.meta();
    EXPECT_EQ(m["redo"], c.redo) << c.what;
    EXPECT_EQ(m["connectors"], c.connectors_written) << c.what;
    EXPECT_EQ(m["status"], "waiting") << c.what;
    // The key stays in meta.json as null, also after a failed run, whose message must not outlive
    // the new request.
    EXPECT_TRUE(m["error"].is_null()) << c.what;
    EXPECT_TRUE(moment::parse(m.value("queued_at", "")).has_value()) << c.what;
    Json st = t.state();
    // The fixture's tick leaves actions_done, which is keyed by ids such as a3, and waits under
    // the action's words with its time, ready to follow that action into the new note.
    EXPECT_EQ(st["ticks_to_carry"], Json::parse(R"({"Book the room": "2026-12-30T10:00:00+01:00"})")) << c.what;
    EXPECT_EQ(st["actions_done"], Json::object()) << c.what;
    EXPECT_EQ(t.next(), kMeeting) << c.what;
    EXPECT_EQ(t.s.g().find<Sheets>()->current, "") << c.what;
  }
}

TEST(ReprocessRun, BlankInstructionsRemoveTheFile) {
  Redo t;
  spit(t.folder / "instructions.md", "Old words\n");
  t.s.sheets().open_reprocess(kMeeting);
  // Spaces, a newline and a tab trim to nothing, which counts as no instructions: the old file
  // goes, and the recording is still put in line.
  emit t.d()->edited(" \n\t ");
  emit t.d()->run();
  EXPECT_FALSE(fs::exists(t.folder / "instructions.md"));
  EXPECT_EQ(t.meta()["status"], "waiting");
}

TEST(ReprocessRun, AFailedWriteSaysSoKeepsTheSheetAndQueuesNothing) {
  struct Case {
    const char* what;
    const char* blocked;  // a file that cannot be written
    bool as_folder;       // made a folder with a file inside, else its writes refused
    const char* cause;
  };
  const Case cases[] = {
      {"instructions.md", "instructions.md", true, "instructions.md"},
      {"state.json", "state.json", false, "state.json"},
      {"meta.json", "meta.json", false, "meta.json"},
  };
  for (const auto& c : cases) {
    Redo t;
    // Both files are read before anything is blocked, to be compared byte for byte after the
    // failed run.
    std::string before = slurp(t.folder / "meta.json");
    std::string state_before = slurp(t.folder / "state.json");
    // A folder with something in it can be neither opened for writing nor replaced by a file. The
    // two JSON files must stay readable for the sheet and the checks, so only their writes are
    // refused.
    if (c.as_folder)
      fs::create_directories(t.folder / c.blocked / "x");
    else
      files::testing::refuse_writes(t.folder / c.blocked);
    t.s.sheets().open_reprocess(kMeeting);
    emit t.d()->edited("Keep this text");
    testing::internal::CaptureStderr();
    emit t.d()->run();
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_NE(err.find("Could not re-process: "), std::string::npos) << c.what << ": " << err;
    EXPECT_NE(err.find(c.cause), std::string::npos) << c.what << ": " << err;
    EXPECT_TRUE(t.s.g().find<Toast>()->text.startsWith("Could not re-process: ")) << c.what;
    EXPECT_EQ(t.s.g().find<Sheets>()->current, "reprocess") << c.what;
    {
      auto v = t.s.c().view.read();
      // The typed text must survive the failure, so that the user can try again without writing it
      // anew.
      EXPECT_EQ(std::get<Sheet::Reprocess>(v->screens.sheet->value).instructions, "Keep this text") << c.what;
      // The ticks are where they were, on disk and as loaded.
      EXPECT_EQ(v->find(kMeeting)->state->actions_done.count("a3"), 1u) << c.what;
    }
    // Whichever write fails, both files must hold their old bytes: a run that stops halfway may
    // leave neither a redo request nor ticks set aside.
    EXPECT_EQ(slurp(t.folder / "meta.json"), before) << c.what;
    EXPECT_EQ(slurp(t.folder / "state.json"), state_before) << c.what;
    EXPECT_FALSE(t.next().has_value()) << c.what;
  }
}

TEST(ReprocessRun, WritesNothingInSnapshotModeOrForARecordingAlreadyInLine) {
  {
    Redo t("{}", true);
    std::string before = slurp(t.folder / "meta.json");
    t.s.sheets().open_reprocess(kMeeting);
    emit t.d()->edited("Words");
    emit t.d()->run();
    // In snapshot mode the sheet closes as after a real run, though nothing reaches the disk.
    EXPECT_EQ(t.s.g().find<Sheets>()->current, "");
    EXPECT_FALSE(fs::exists(t.folder / "instructions.md"));
    EXPECT_EQ(slurp(t.folder / "meta.json"), before);
  }
  {
    // It went in line while the sheet was open.
    Redo t;
    // The order matters: the sheet does not open for a recording already in line, so the status
    // changes only once it is open.
    t.s.sheets().open_reprocess(kMeeting);
    emit t.d()->edited("Words");
    Json m = t.meta();
    m["status"] = "waiting";
    spit(t.folder / "meta.json", m.dump());
    t.s.c().reload(kMeeting);
    emit t.d()->run();
    EXPECT_EQ(t.s.g().find<Sheets>()->current, "reprocess");
    EXPECT_FALSE(fs::exists(t.folder / "instructions.md"));
    // The status was already waiting, so it can't tell whether the run wrote anything. The redo
    // key can, as only a run adds it here.
    EXPECT_FALSE(t.meta().contains("redo"));
  }
  {
    // No start step chosen: the run button does nothing.
    Redo t;
    t.s.sheets().open_reprocess(kMeeting);
    // Step 4 is the start on opening, so one click on it leaves no start at all.
    emit t.d()->toggle_step(4);
    emit t.d()->run();
    EXPECT_EQ(t.s.g().find<Sheets>()->current, "reprocess");
    EXPECT_FALSE(t.meta().contains("redo"));
  }
}
