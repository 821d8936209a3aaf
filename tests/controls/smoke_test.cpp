/*
 * Loads one QML scene holding an instance of the controls with sample values, as a check that they
 * can be created.
 */
#include <gtest/gtest.h>

#include "tests/controls/support/controls.h"

TEST(Controls, EveryComponentLoads) {
  ui_test::Scene s;
  // Comes before the load because items in the scene, such as Chip with its checkmark, name icons.
  s.install_icons();
  // The items share a single root, so one that fails to compile, or a property name that no longer
  // exists, makes the whole load fail. Renaming a control's property therefore means changing it
  // here too. Nothing about looks or behaviour is checked.
  ASSERT_TRUE(controls_test::load(s, R"qml(Item {
    Chip { text: "to fix"; icon: "checkmark" }
    Idea { text: "idea"; width: 80 }
    WhereTag { text: "On this Mac" }
    Banner { text: "note"; width: 300 }
    Dashes { length: 40 }
    TimeLink { text: "1:20" }
    Heading { item: ({ text: "Summary", tag: "3", large: true }); width: 300; height: 40 }
    LinkRow { item: ({ text: "Show all", id: "all", icon: "", tone: 0 }); width: 300; height: 26 }
    UndoStrip { text: "Fixed"; width: 300 }
    ListItem { row: ({ label: "Ada", count: 3 }); width: 200 }
    Field { placeholder: "Folder name"; width: 200 }
    CorrectionField { placeholder: "Words"; width: 200 }
    EntryField { label: "Name"; width: 200 }
    SettingsField { placeholder: "uv"; width: 200 }
    AddLink { text: "Add a condition (and)" }
    FormNote { text: "note"; width: 200 }
    FormLabel { text: "Connected"; width: 200 }
    ImportStatus { name: "Pocket"; width: 400; height: 40 }
    Connection { width: 200; height: 22 }
    MenuText { text: "Item" }
    MenuPanel { entries: [{ key: "a", icon: "", title: "A", separator: false }] }
    PopUp { text: "Title"; sizing_text: "Longer title" }
    TabItem { tab: ({ key: "summary", label: "Summary", count_runs: [], width: 0, selected: true, flagged: false }); size: 13 }
    SectionBar { tabs: [] }
    Segmented { labels: ["Person", "Term"]; width: 220 }
    CheckBox { checked: true }
    Switch { on: true }
    Radio { title: "Claude Code"; note: "Uses the plan."; width: 300; height: 40 }
    RowText { text: "Open at login"; width: 300; height: 20 }
    ToggleRow { text: "Open at login"; width: 400; height: 38 }
    Item { width: 100; height: 100; FocusSink {} }
  })qml"));
}
