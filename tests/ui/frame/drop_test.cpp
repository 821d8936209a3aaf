// The Drags answers with a Controller on a small library.
#include <QApplication>
#include <QUrl>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "app/presenters/drags.h"
#include "app/startup.h"
#include "core/files.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
int argc = 1;
char arg0[] = "drop_test";
char* argv[] = {arg0, nullptr};

QVariant data(const QString& text, QStringList urls = {}) {
  QVariantMap m;
  if (!text.isNull()) m["text"] = text;
  QVariantList list;
  for (const QString& u : urls) list.push_back(u);
  m["urls"] = list;
  return m;
}
}  // namespace

class Drop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QApplication::instance()) {
      new QApplication(argc, argv);
      QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
  }
  void SetUp() override {
    unsetenv("KAVRO_SNAPSHOT");
    setenv("KAVRO_PREFS", (home / "settings.json").c_str(), 1);
    setenv("KAVRO_HOME", home.path().c_str(), 1);
    home.write("library/20261230-093000/meta.json", R"({"id": "20261230-093000", "title": "Weekly sync"})");
    home.write("settings.json", R"({"folders": ["Work", "a = b  c"]})");
    auto made = startup::make_controller(home / "library", Prefs::load(), false);
    ASSERT_TRUE(made) << made.error().full();
    c = *made;
  }
  void TearDown() override { c.reset(); }
  std::string state() {
    auto t = files::read_text(home / "library/20261230-093000/state.json");
    return t ? *t : "";
  }
  TempDir home;
  std::shared_ptr<Controller> c;
};

TEST_F(Drop, DragDataIsRead) {
  EXPECT_EQ(drags::text_of(data("kavro-recording:x")), "kavro-recording:x");
  EXPECT_EQ(drags::text_of(data(QString())), std::nullopt);
  EXPECT_EQ(drags::text_of(QVariant(QString("kavro-recording:y"))), "kavro-recording:y");
  EXPECT_EQ(drags::paths_of(data(QString(), {"file:///tmp/a%20b.m4a", "https://example.com/x.m4a", "/tmp/c.wav"})),
            (std::vector<std::string>{"/tmp/a b.m4a", "", ""}));
  Drags* d = c->g().find<Drags>();
  EXPECT_EQ(d->payload("20261230-093000").toString(), "kavro-recording:20261230-093000");
  EXPECT_TRUE(d->is_recording(d->payload("anything")));
  EXPECT_TRUE(d->is_recording(data("kavro-recording:")));
  EXPECT_FALSE(d->is_recording(data("kavro-recordings")));
}

TEST_F(Drop, FilingTakesOnlyLoadedRecordings) {
  Drags* d = c->g().find<Drags>();
  emit d->filed("Work", data("kavro-recording:../20261230-093000"));
  emit d->filed("Work", data("kavro-recording:"));
  EXPECT_EQ(state(), "");
  emit d->filed("Work", data("kavro-recording:20261230-093000"));
  EXPECT_NE(state().find("\"Work\""), std::string::npos) << state();
  EXPECT_EQ(c->g().find<Toast>()->text, "");
}

// Only a folder the library lists takes a recording: the name is matched
// exactly, never read as a key or a path.
TEST_F(Drop, FilingRefusesFoldersTheLibraryDoesNotList) {
  Drags* d = c->g().find<Drags>();
  for (const char* folder : {"Elsewhere", "work", "Work ", "folder=Work", "../Work", "", "a = b c"}) {
    emit d->filed(folder, data("kavro-recording:20261230-093000"));
    EXPECT_EQ(state(), "") << folder;
  }
  EXPECT_EQ(c->g().find<Toast>()->text, "");
  emit d->filed("a = b  c", data("kavro-recording:20261230-093000"));
  EXPECT_NE(state().find("\"a = b  c\""), std::string::npos) << state();
}

TEST_F(Drop, FilingFailureIsShown) {
  fs::remove_all(home / "library/20261230-093000");
  home.write("library/20261230-093000", "a file where the folder was");
  emit c->g().find<Drags>()->filed("Work", data("kavro-recording:20261230-093000"));
  EXPECT_TRUE(c->g().find<Toast>()->text.startsWith("Could not file the recording: ")) << c->g().find<Toast>()->text.toStdString();
}

TEST_F(Drop, SnapshotModeChangesNoFile) {
  c.reset();
  auto made = startup::make_controller(home / "library", Prefs::load(), true);
  ASSERT_TRUE(made) << made.error().full();
  c = *made;
  emit c->g().find<Drags>()->filed("Work", data("kavro-recording:20261230-093000"));
  EXPECT_EQ(state(), "");
}

TEST_F(Drop, DroppedAudioFilesGoInLine) {
  std::vector<std::pair<std::string, std::optional<double>>> queued;
  drags::connect(*c->app, c, [&](const auto& files) { queued = files; });
  std::string song = home.write("in/song.M4A", "x").string();
  std::string text = home.write("in/notes.txt", "x").string();
  QVariant both = data(QString(), {QUrl::fromLocalFile(QString::fromStdString(text)).toString(),
                                   QUrl::fromLocalFile(QString::fromStdString(song)).toString()});
  EXPECT_TRUE(c->g().find<Drags>()->has_audio(both));
  EXPECT_FALSE(c->g().find<Drags>()->has_audio(data(QString(), {QUrl::fromLocalFile(QString::fromStdString(text)).toString()})));
  emit c->g().find<Drags>()->files_dropped(both);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].first, song);
  EXPECT_EQ(queued[0].second, std::nullopt);
}
