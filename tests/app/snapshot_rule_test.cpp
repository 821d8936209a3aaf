// Snapshot mode is KAVRO_SNAPSHOT set and not empty, as start-up decides it:
// with the variable set but empty the program runs for real, and every
// action the user asks for is carried out.
#include <functional>

#include <QVariantMap>
#include <gtest/gtest.h>

#include "app/presenters/queue.h"
#include "tests/app/support/app_fixture.h"

namespace fs = std::filesystem;

namespace {

// Builds the data of a drag as `filed` receives it: for kMemo the text is
// "kavro-recording:20261229-150000", and the list of URLs is there but empty.
QVariant dragged(const char* id) {
  QVariantMap m;
  m["text"] = QString("kavro-recording:%1").arg(id);
  m["urls"] = QVariantList();
  return m;
}

}  // namespace

TEST(SnapshotRule, AnEmptyVariableIsNotSnapshotMode) {
  struct Case {
    const char* what;
    std::function<void(Shell&)> act;
    std::function<bool(Shell&)> done;
  };
  std::vector<Case> cases = {
      {"a delete",
       [](Shell& s) {
         s.sheets().ask_delete(kMeeting);
         // Emitting the signal stands in for the user's press on the alert's button.
         emit s.g().find<AlertData>()->confirm();
       },
       [](Shell& s) { return !fs::exists(s.library() / kMeeting); }},
      {"a folder's delete",
       [](Shell& s) {
         s.list().open_folder_page("Work");
         s.c().view.write()->screens.sheet = Sheet{Sheet::DeleteFolder{"Work"}};
         emit s.g().find<AlertData>()->confirm();
       },
       [](Shell& s) { return slurp(s.dir() / "settings.json").find("Work") == std::string::npos; }},
      {"a move to Memos", [](Shell& s) { emit s.g().find<RowMenu>()->picked(kMeeting, "kind=memo"); },
       [](Shell& s) { return slurp(s.library() / kMeeting / "meta.json").find("\"memo\"") != std::string::npos; }},
      {"a filing from the row menu", [](Shell& s) { emit s.g().find<RowMenu>()->picked(kMemo, "folder=Home"); },
       [](Shell& s) { return slurp(s.library() / kMemo / "state.json").find("Home") != std::string::npos; }},
      {"a filing by dragging", [](Shell& s) { emit s.g().find<Drags>()->filed("Home", dragged(kMemo)); },
       [](Shell& s) { return slurp(s.library() / kMemo / "state.json").find("Home") != std::string::npos; }},
      {"a review mark", [](Shell& s) { emit s.g().find<RowMenu>()->picked(kMeeting, "reviewed"); },
       [](Shell& s) { return slurp(s.library() / kMeeting / "state.json").find("\"reviewed\"") != std::string::npos; }},
      {"a run put back in line",
       [](Shell& s) {
         // pane_button is given only the button's label, so the recording it acts on has to be
         // selected first.
         s.c().view.write()->selected = std::string(kRunning);
         s.c().presenter<QueuePresenter>().pane_button("Try Again");
       },
       [](Shell& s) { return slurp(s.library() / kRunning / "meta.json").find("\"waiting\"") != std::string::npos; }},
      {"a pause",
       [](Shell& s) {
         // Only the state in memory is set to ours; no lock file is written here.
         s.c().queue.write()->lock = queue::LockState::ours();
         s.c().presenter<QueuePresenter>().pause_link();
       },
       [](Shell& s) { return slurp(s.dir() / "settings.json").find("queuePaused") != std::string::npos; }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case gets a fresh library, so the deleted kMeeting is back for the later cases. "Work"
    // is in the settings from the start, else the folder's delete would pass without doing
    // anything.
    Shell s(false, R"({"folders": ["Home", "Work"]})");
    // This has to follow the Shell, whose constructor unsets the variable when it is made with
    // false.
    setenv("KAVRO_SNAPSHOT", "", 1);
    k.act(s);
    unsetenv("KAVRO_SNAPSHOT");
    EXPECT_FALSE(s.c().snapshot);
    // The files are read right after the action, with no wait or event loop between, so the change
    // must be on disk when `act` returns.
    EXPECT_TRUE(k.done(s));
  }
}
