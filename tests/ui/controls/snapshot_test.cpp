// Draws each family of controls offscreen at scale 2 into
// <build>/snapshots/controls-<family>.png, to look at, and checks that the
// pages load without a QML warning.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QTest>

#include <vector>

#include "tests/ui/controls/support/controls.h"

namespace {

const bool scaled = [] {
  qputenv("QT_SCALE_FACTOR", "2");
  return true;
}();

struct Page {
  const char* family;
  int width;
  int height;
  const char* qml;
};

const Page pages[] = {
    {"chips", 420, 120, R"qml(Rectangle { color: Theme.card
      Chip { x: 12; y: 12; text: "to fix"; icon: "exclamationmark.triangle.fill"; active: true }
      Chip { x: 90; y: 12; text: "Speaker 2"; icon: "questionmark.circle.fill" }
      Chip { x: 200; y: 12; text: "plain chip" }
      Idea { x: 12; y: 44; width: 170; text: "Keep the names short" }
      Idea { x: 200; y: 44; width: 120; text: "Pressed"; }
      WhereTag { x: 12; y: 86; text: "On this computer" }
      WhereTag { x: 120; y: 86; text: "Transcript to Claude"; active: true }
      WhereTag { x: 280; y: 86; text: "" }
    })qml"},
    {"banner", 560, 190, R"qml(Rectangle { color: Theme.card
      Banner { x: 12; y: 12; width: 512; warning: true
               text: "The Sound Recorder folder could not be read. Check that kavro may read that folder." }
      Banner { x: 12; y: 60; width: 260; warning: true
               text: "A longer notice that wraps onto three lines because the banner is narrow here." }
      Banner { x: 290; y: 60; width: 240; text: "Waiting for the models." }
      Item { x: 12; y: 130; width: 522; height: 60
        Dashes { x: 12; y: 0; length: 488; color: Theme.border }
        Dashes { x: 12; y: 58.5; length: 488; color: Theme.border }
        Dashes { x: 0; y: 12; length: 36; vertical: true; color: Theme.border }
        Dashes { x: 510.5; y: 12; length: 36; vertical: true; color: Theme.border }
      }
    })qml"},
    {"links", 460, 260, R"qml(Rectangle { color: Theme.card
      TimeLink { x: 12; y: 12; text: "12:04"; size: 12; icon_offset: 0.3 }
      TimeLink { x: 90; y: 12; text: "1:02:33" }
      Heading { x: 0; y: 30; width: 440; height: 40; item: ({ text: "Decisions", tag: "2 to check", large: false }) }
      Heading { x: 0; y: 64; width: 440; height: 60; item: ({ text: "Actions", tag: "mine first", large: true }) }
      LinkRow { x: 0; y: 130; width: 440; height: 26; item: ({ text: "Show all 12", id: "all", icon: "", tone: 0 }) }
      LinkRow { x: 0; y: 154; width: 440; height: 26; item: ({ text: "Hide checked", id: "checked", icon: "checkmark.circle.fill", tone: 1 }) }
      UndoStrip { x: 10; y: 188; width: 420; text: "Replaced “Jon” by “John” in 4 places" }
      AddLink { x: 12; y: 220; text: "Add a condition (and)" }
      AddLink { x: 220; y: 220; text: "Add another way to match (or)" }
    })qml"},
    {"list", 300, 160, R"qml(Rectangle { color: Theme.tint
      ListItem { x: 8; y: 8; width: 280; row: ({ label: "Ada Lovelace", count: 3 }) }
      ListItem { x: 8; y: 40; width: 280; selected: true; row: ({ label: "Kavro", count: 12 }) }
      ListItem { x: 8; y: 72; width: 280; row: ({ label: "A name long enough to be elided at the end", count: 0, has_problem: true }) }
      ListItem { x: 8; y: 104; width: 280; row: ({ label: "Flagged in recordings", count: 7, flagged: true }) }
    })qml"},
    {"fields", 420, 320, R"qml(Rectangle { color: Theme.tint
      Field { x: 12; y: 12; width: 320; placeholder: "Folder name" }
      Field { x: 12; y: 50; width: 320; text: "Clients" }
      Field { x: 12; y: 88; width: 320; multiline: true
              placeholder: "What goes here, e.g. “Calls with clients about pricing or contracts”" }
      CorrectionField { x: 12; y: 166; width: 180; placeholder: "Words as they are written" }
      CorrectionField { x: 210; y: 166; width: 180; text: "Kavro" }
      EntryField { x: 12; y: 200; width: 380; label: "Name, as written in conversations" }
      Rectangle { x: 0; y: 258; width: 420; height: 62; color: "#ececec"
        SettingsField { x: 12; y: 8; width: 190; placeholder: "/usr/local/bin/uv" }
        SettingsField { x: 214; y: 8; width: 190; password: true; text: "secret-key" }
        SettingsField { x: 12; y: 36; width: 190; placeholder: "sk-ant-…"; password: true }
        SettingsField { x: 214; y: 36; width: 190; text: "me@example.com" }
      }
    })qml"},
    {"form", 480, 250, R"qml(Rectangle { color: "#ececec"
      FormNote { x: 10; y: 9; width: 300; text: "Your calendar accounts are known already: add any other address you get invites at." }
      FormLabel { x: 10; y: 44; width: 300; text: "Connected" }
      FormLabel { x: 10; y: 66; width: 300; text: "The key was refused."; warning: true }
      FormLabel { x: 10; y: 88; width: 300; text: "Checking…"; small: true; icon: "hourglass" }
      ImportStatus { x: 0; y: 104; width: 460; height: 40; name: "Pocket"; running: true }
      ImportStatus { x: 0; y: 144; width: 460; height: 40; status: "Imported 3 recordings at 12:04"; available: true }
      ImportStatus { x: 0; y: 184; width: 460; height: 40; status: "Could not reach Pocket"; failed: true }
      Connection { x: 240; y: 226; width: 220; height: 22; connected: true }
      Connection { x: 10; y: 226; width: 120; height: 22 }
      Connection { x: 140; y: 226; width: 80; height: 22; busy: true }
    })qml"},
    {"menus", 420, 260, R"qml(Rectangle { color: Theme.tint
      MenuPanel { x: 12; y: 12; width: implicitWidth; height: implicitHeight; icon_column: true
        entries: [{ key: "", icon: "", title: "Microphone", separator: false },
                  { key: "default", icon: "checkmark", title: "System Default", separator: false },
                  { key: "usb", icon: "", title: "USB Audio Device", separator: false },
                  { key: "", icon: "", title: "", separator: true },
                  { key: "more", icon: "mic", title: "More…", separator: false }] }
      PopUp { id: pop; objectName: "pop"; x: 220; y: 12; text: "Title"; sizing_text: "Calendar event"
        entries: [{ key: "", icon: "", title: "Calendar", separator: false },
                  { key: "title", icon: "checkmark", title: "Title", separator: false },
                  { key: "people", icon: "", title: "People", separator: false }] }
    })qml"},
    {"levels", 420, 120, R"qml(Rectangle { color: Theme.card
      LevelBars { x: 12; y: 12 }
      LevelBars { x: 50; y: 12; level: 0 }
      LevelBars { x: 90; y: 8; size: 22; color: Theme.ink }
      LevelBars { x: 150; y: 10; size: 18; color: Theme.border }
      LevelBars { x: 200; y: 10; size: 18 }
      Rectangle { x: 0; y: 44; width: 420; height: 76; color: Theme.ink
        LevelBars { x: 12; y: 10; color: Theme.card; level: 0.7 }
        LevelMeter { x: 12; y: 32; width: 196; label: "You"; level: 0.2; label_width: 50 }
        LevelMeter { x: 12; y: 54; width: 196; label: "Computer"; level: 0.7; label_width: 50 }
        LevelMeter { x: 220; y: 32; width: 188; label: "You"; level: -1 }
        LevelMeter { x: 220; y: 54; width: 188; label: "Mine"; level: 2 }
      }
    })qml"},
    {"progress", 420, 110, R"qml(Rectangle { color: Theme.card
      ProgressLine { x: 12; y: 12; width: 396; progress: 0; animated: false }
      ProgressLine { x: 12; y: 36; width: 396; progress: 0.4; animated: false }
      ProgressLine { x: 12; y: 60; width: 396; progress: 0.7; clock: 0.8; animated: true }
      ProgressLine { x: 12; y: 84; width: 160; progress: 1; animated: false }
      ProgressLine { x: 200; y: 84; width: 6; progress: 0.5; animated: false }
    })qml"},
    {"pills", 420, 56, R"qml(Rectangle { color: Theme.card
      PillButton { x: 12; y: 12; label: "Cancel" }
      PillButton { x: 100; y: 12; label: "Understood · Record"; primary: true }
      PillButton { x: 270; y: 12; label: "Try Again"; primary: true }
      PillButton { x: 370; y: 12 }
    })qml"},
    {"tabs", 560, 44, R"qml(Rectangle { color: Theme.card
      SectionBar { y: 4; width: 560; show_tabs: true
        tabs: [{ key: "summary", label: "Summary", count_runs: [], width: 0, selected: true, flagged: false },
                     { key: "actions", label: "Actions", width: 8,
                       count_runs: [{ icon: "", text: "4", size: 13, icon_size: 0, icon_weight: 0, tone: 0, weight: 400, width: 8, x: 0, marked: false, tabular: true }],
                       selected: false, flagged: false },
                     { key: "doubts", label: "Doubts", width: 8,
                       count_runs: [{ icon: "", text: "2", size: 13, icon_size: 0, icon_weight: 0, tone: 0, weight: 600, width: 8, x: 0, marked: false, tabular: true }],
                       selected: false, flagged: true }] }
    })qml"},
    {"tabs-compact", 560, 44, R"qml(Rectangle { color: Theme.card
      SectionBar { y: 4; width: 560
        tabs: [{ key: "summary", label: "Summary", count_runs: [], width: 0, selected: false, flagged: false },
               { key: "ideas", label: "Ideas", count_runs: [], width: 0, selected: true, flagged: false }] }
    })qml"},
    {"toggles", 460, 260, R"qml(Rectangle { color: "#ececec"
      Segmented { x: 12; y: 12; width: 220; labels: ["Person", "Term"]; selected: 0 }
      Segmented { x: 12; y: 44; width: 360; labels: ["By hand", "By rules", "By AI"]; selected: 1 }
      CheckBox { x: 250; y: 16 }
      CheckBox { x: 274; y: 16; checked: true }
      Switch { x: 300; y: 15 }
      Switch { x: 340; y: 15; on: true }
      Switch { x: 380; y: 15; on: true; enabled: false }
      Radio { x: 12; y: 80; width: 300; height: 40; title: "Claude Code"; note: "Uses the Claude plan you're signed in to in Claude Code." }
      Radio { x: 12; y: 124; width: 300; height: 40; selected: true; title: "Anthropic API key"; note: "Billed to the key's account, kept in your Keychain." }
      ToggleRow { x: 0; y: 168; width: 440; height: preferred_height; first: true; text: "Open at login" }
      ToggleRow { id: second; x: 0; y: 206; width: 440; height: preferred_height; on: true; enabled: false
                  text: "Install updates automatically"; note: "Only while the program is closed." }
    })qml"},
};

}  // namespace

TEST(Snapshot, EachFamilyDrawsAtScaleTwo) {
  (void)scaled;
  ui_test::ensure_app();
  for (const auto& page : pages) {
    ui_test::Scene s;
    s.install_icons();
    QQuickItem* root = controls_test::load(s, QString::fromUtf8(page.qml));
    ASSERT_TRUE(root) << page.family;
    auto shot = controls_test::snapshot(root, page.width, page.height, QString("controls-%1").arg(page.family), [&] {
      if (auto* pop = controls_test::find(s, "pop")) {
        auto* win = pop->window();
        QTest::mouseClick(win, Qt::LeftButton, {}, controls_test::centre(pop));
        QTest::mouseMove(win, controls_test::at(pop, 30, 26 + 5 + 24 + 12));
      }
    });
    ASSERT_FALSE(shot.image.isNull()) << page.family;
    EXPECT_EQ(shot.image.width(), 2 * page.width) << page.family;
    for (const auto& w : shot.warnings) ADD_FAILURE() << page.family << ": " << w.toStdString();
  }
}
