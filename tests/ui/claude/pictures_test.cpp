// Draws the model set-up screen (downloading, paused, failed) and the Claude
// card in every stage offscreen at scale 2 into <build>/snapshots/claude-*.png,
// to look at, and checks that nothing prints a QML warning meanwhile.
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "app/ui/window/claude_data.h"
#include "app/ui/window/models_data.h"
#include "tests/support/scene.h"
#include "tests/ui/controls/support/controls.h"

Q_IMPORT_QML_PLUGIN(Kavro_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Kavro_ClaudePlugin)

namespace {

const bool scaled = [] {
  qputenv("QT_SCALE_FACTOR", "2");
  return true;
}();

template <class T>
T* global(ui_test::Scene& s, const char* name) {
  return s.engine().singletonInstance<T*>(qmlTypeId("Kavro.Window", 1, 0, name));
}

}  // namespace

TEST(Pictures, TheModelSetUpScreenInItsThreeStates) {
  (void)scaled;
  struct State {
    const char* name;
    const char* action;
    bool primary, busy;
    const char* error;
    const char* explanation;
  };
  const State states[] = {
      {"downloading", "Pause", false, true, "",
       "About 4 min left. You can close this: it carries on in the background and picks up where it stopped if the "
       "computer sleeps."},
      {"paused", "Resume", true, false, "",
       "Paused. It picks up where it stopped. Recordings wait in line until it's done."},
      {"failed", "Try Again", true, false,
       "ggml-large-v3-turbo.bin has no known digest, so it was not downloaded. The models folder is "
       "/home/you/.local/share/kavro/models: place the files there by hand (the README lists them), then click Try "
       "Again.",
       "Try Again checks the files in the models folder; recordings wait in line until every one is there."},
  };
  for (const auto& st : states) {
    ui_test::Scene s;
    s.install_icons();
    s.load("import Kavro.Window\nItem { }");
    auto* d = global<ModelsData>(s, "ModelsData");
    PUT(d, summary, QString("Speech and speaker models \u00b7 1.93 GB, once"));
    PUT(d, action, QString(st.action));
    PUT(d, action_primary, st.primary);
    PUT(d, busy, st.busy);
    PUT(d, running, st.busy);
    PUT(d, error, QString(st.error));
    PUT(d, explanation, QString(st.explanation));
    QVariantList rows;
    rows.push_back(QVariant::fromValue(ModelRow{"Whisper large-v3-turbo", "1.1 GB of 1.62 GB", 0.68f, false}));
    rows.push_back(QVariant::fromValue(ModelRow{"Speaker separation", "305 MB of 305 MB", 1.0f, true}));
    d->rows->update(rows, "name");
    QQuickItem* root = s.load("import Kavro.Claude\nModelSetup { }");
    ASSERT_TRUE(root);
    auto shot = controls_test::snapshot(root, 760, 560, QString("claude-models-%1").arg(st.name));
    ASSERT_FALSE(shot.image.isNull()) << st.name;
    for (const auto& w : shot.warnings) ADD_FAILURE() << st.name << ": " << w.toStdString();
  }
}

TEST(Pictures, TheCardInEveryStage) {
  struct Stage {
    const char* name;
    const char* title;
    const char* detail;
    const char* primary;
    const char* secondary;
    bool busy, connected;
    const char* problem;
  };
  const char* const api = "Use an API key instead";
  const Stage stages[] = {
      {"missing", "Connect Claude",
       "kavro writes your notes with Claude, on the Claude plan you already have (Pro or Max). Claude Code links it to "
       "this computer: kavro installs it with Anthropic's installer, then you sign in once in your browser.",
       "Install Claude Code", api, false, false, ""},
      {"installing", "Installing Claude Code\u2026",
       "Anthropic's installer is downloading it. It takes a minute or two; nothing to do meanwhile.", "", "", true, false,
       ""},
      {"signedout", "Sign in to Claude",
       "Claude Code is on this computer. Sign in once with your Claude account, in the browser: your notes are written "
       "on that plan. Only the transcript goes to Claude, never the audio.",
       "Sign In", api, false, false, ""},
      {"signingin", "Waiting for your browser\u2026",
       "Sign in in the browser window that opened, then come back here. If the browser shows a code to paste instead, "
       "sign in from a terminal.",
       "", "Sign in from a terminal", true, false, ""},
      {"failed", "Connect Claude", "kavro writes your notes with Claude.", "Install Claude Code", api, false, false,
       "The installer stopped: curl: (6) Could not resolve host: claude.ai"},
      {"ready", "Claude is connected",
       "Through Claude Code, on your Max plan. Recordings go on to their names and notes by themselves.", "", "", false,
       true, ""},
  };
  for (const auto& st : stages) {
    ui_test::Scene s;
    s.install_icons();
    s.load("import Kavro.Window\nItem { }");
    auto* d = global<ClaudeData>(s, "ClaudeData");
    PUT(d, title, QString(st.title));
    PUT(d, detail, QString(st.detail));
    PUT(d, primary_label, QString(st.primary));
    PUT(d, secondary_label, QString(st.secondary));
    PUT(d, busy, st.busy);
    PUT(d, connected, st.connected);
    PUT(d, problem, QString(st.problem));
    QQuickItem* root = s.load("import Kavro.Claude\nItem { ClaudeCard { x: 20; y: 20; width: 440; height: implicitHeight } }");
    ASSERT_TRUE(root);
    auto shot = controls_test::snapshot(root, 480, 260, QString("claude-card-%1").arg(st.name));
    ASSERT_FALSE(shot.image.isNull()) << st.name;
    for (const auto& w : shot.warnings) ADD_FAILURE() << st.name << ": " << w.toStdString();
  }
}
