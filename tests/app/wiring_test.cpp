/*
 * Builds a Shell, emits signals on the global objects found in it and checks what the connected
 * handlers did: a state.json in the library, the fields of App, or text on standard error. One
 * test works apart from the Shell and drives presenters::bind with a small Target that logs its
 * calls. The order of the signals matters, since a jump left by one step is the starting point of
 * the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "app/presenters/presenter.h"
#include "tests/app/support/app_fixture.h"

TEST(Wiring, MyActionsTickAndOpen) {
  Shell s;
  emit s.g().find<MyActions>()->tick(kMeeting, "a1", true);
  EXPECT_NE(slurp(s.library() / kMeeting / "state.json").find("\"a1\""), std::string::npos);
  EXPECT_EQ(s.g().find<MyActions>()->open_count, 1);
  emit s.g().find<MyActions>()->tick("missing", "a1", true);  // nothing written, still refreshed

  // Puts the jump at 7 so that the two calls below can be told apart: -1 leaves the 7 standing,
  // while 0 counts as a real time and replaces it.
  s.note().seek(7);
  emit s.g().find<MyActions>()->open_recording(kMeeting, -1);  // no time: the jump stays
  EXPECT_EQ(s.g().find<App>()->jump_time, 7);
  emit s.g().find<MyActions>()->open_recording(kMeeting, 0);
  EXPECT_EQ(s.g().find<App>()->jump_time, 0);
}

TEST(Wiring, ShowLogWithoutSelectionDoesNothing) {
  Shell s;
  s.list().select(std::nullopt);
  testing::internal::CaptureStderr();
  emit s.g().find<ProcessingData>()->show_log();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Wiring, HandlersDoNothingOnceTheControllerIsGone) {
  Shell s;
  Globals g = s.g();
  // The window has to be moved out before the reset, so that g still finds live objects and the
  // signals are really emitted with just their receiver gone.
  auto window = std::move(s.c().app);  // keep the globals alive
  s.controller().reset();
  emit g.find<App>()->sidebar_picked("memos");
  emit g.find<AlertData>()->confirm();
  EXPECT_TRUE(g.find<RowMenu>()->entries(kMeeting).isEmpty());
}

TEST(Wiring, ARefreshPrintsNothing) {
  Shell s;
  testing::internal::CaptureStderr();
  s.c().show();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

namespace {

struct Target {
  std::vector<std::string> seen;
  void text(const std::string& s) { seen.push_back("text " + s); }
  void maybe(std::optional<std::string> s) { seen.push_back(s ? "some " + *s : "none"); }
  void view_and_number(std::string_view s, double d) { seen.push_back(fmt::format("{} {}", s, d)); }
  void nothing() { seen.push_back("nothing"); }
};

void free_call(Target& t, const QString& s) { t.seen.push_back("free " + s.toStdString()); }

}  // namespace

TEST(Wiring, BindConvertsTheSignalsArgumentsAndStopsOnceTheTargetIsGone) {
  auto t = std::make_shared<Target>();
  std::weak_ptr<Target> weak = t;
  auto text = presenters::bind(weak, &Target::text);
  auto maybe = presenters::bind(weak, &Target::maybe);
  // A string_view only points at text, so the converted QString has to outlive the call to the
  // method.
  auto both = presenters::bind(weak, &Target::view_and_number);
  auto nothing = presenters::bind(weak, &Target::nothing);
  auto free = presenters::bind(weak, &free_call);
  text(QStringLiteral("é"));
  maybe(QString());
  maybe(QStringLiteral("x"));
  both(QStringLiteral("at"), 2.5);
  nothing();
  free(QStringLiteral("f"));
  EXPECT_THAT(t->seen, testing::ElementsAre("text é", "none", "some x", "at 2.5", "nothing", "free f"));

  // Connected to a signal as the presenters connect them.
  QObject sender;
  QObject::connect(&sender, &QObject::objectNameChanged, &sender, text);
  sender.setObjectName("named");
  EXPECT_EQ(t->seen.back(), "text named");

  // Drops the one strong reference while the connection stays in place, so the second
  // setObjectName still reaches the bound call.
  t.reset();
  text(QStringLiteral("late"));  // nothing happens, nothing is touched
  sender.setObjectName("again");
  EXPECT_TRUE(weak.expired());
}

TEST(Wiring, LibraryChangedReadsTheLibraryAgain) {
  Shell s;
  ASSERT_EQ(s.g().find<App>()->memo_count, 1);
  std::filesystem::remove_all(s.library() / kMemo);
  EXPECT_EQ(s.g().find<App>()->memo_count, 1);  // nothing reads the folders on its own
  emit s.g().find<App>()->library_changed();
  EXPECT_EQ(s.g().find<App>()->memo_count, 0);
  EXPECT_EQ(s.g().find<App>()->selected_id, kMeeting);
}
