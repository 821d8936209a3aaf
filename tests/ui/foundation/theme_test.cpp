#include <gtest/gtest.h>

#include <QColor>

#include "tests/support/scene.h"

using ui_test::Scene;

TEST(Theme, DefaultsOfEveryProperty) {
  Scene s;
  Theme& t = s.theme();
  struct C {
    const char* name;
    QColor value;
  } colours[] = {{"highlight", QColor(0xf5, 0xe3, 0xb3)},   {"border", QColor(0xc9, 0xbe, 0xa9)},
                 {"accent", QColor(0x1f, 0x3f, 0xb5)},      {"accent_pressed", QColor(0x16, 0x2e, 0x86)},
                 {"tint", QColor(0xe7, 0xdf, 0xd0)},        {"line", QColor(0xdd, 0xd3, 0xc1)},
                 {"hover", QColor(0x1f, 0x1b, 0x16, 0x0f)}, {"ink", QColor(0x1f, 0x1b, 0x16)},
                 {"accent_deep", QColor(0x10, 0x23, 0x6a)}, {"label", QColor(0, 0, 0, 0xd9)},
                 {"surface", QColor(0xf3, 0xed, 0xe1)},     {"secondary", QColor(0x56, 0x4e, 0x42)},
                 {"faint", QColor(0xd8, 0xcd, 0xb8)},       {"card", QColor(0xfb, 0xf8, 0xf2)}};
  for (const auto& c : colours) EXPECT_EQ(t.property(c.name).value<QColor>(), c.value) << c.name;
  EXPECT_EQ(t.property("text_font").toString(), "Inter");
  EXPECT_EQ(t.property("title_font").toString(), "Familjen Grotesk");
  EXPECT_EQ(t.property("regular").toInt(), 400);
  EXPECT_EQ(t.property("medium").toInt(), 500);
  EXPECT_EQ(t.property("semibold").toInt(), 600);
  EXPECT_EQ(t.property("bold").toInt(), 700);
  EXPECT_EQ(t.property("radius_small").toDouble(), 8);
  EXPECT_EQ(t.property("radius").toDouble(), 10);
  EXPECT_EQ(t.property("radius_large").toDouble(), 16);
  EXPECT_EQ(t.property("scale").toDouble(), 2.0);
  EXPECT_EQ(t.property("scrollbar_width").toDouble(), 0);
  EXPECT_EQ(t.property("titlebar_height").toDouble(), 0);
  auto speakers = t.property("speaker_colors").toList();
  ASSERT_EQ(speakers.size(), 5);
  QColor expected[] = {QColor(0x1f, 0x1b, 0x16), QColor(0x7a, 0x6f, 0x5f), QColor(0xb3, 0xa8, 0x93),
                       QColor(0x56, 0x4e, 0x42), QColor(0x9a, 0x8e, 0x7a)};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(speakers[i].value<QColor>(), expected[i]);
}

// The platform's own look of the controls, menus and alerts, and the palette
// at other alphas: constant, the same in every window.
TEST(Theme, PlatformLookColours) {
  Scene s;
  Theme& t = s.theme();
  struct C {
    const char* name;
    const char* value;  // #rrggbb or #aarrggbb
  } system[] = {
      {"placeholder", "#7f1f1b16"},
      {"correction_fill", "#7fe7dfd0"},
      {"correction_placeholder", "#99564e42"},
      {"dictionary_placeholder", "#484745"},
      {"system_label", "#000000"},
      {"label_secondary", "#80000000"},
      {"label_tertiary", "#40000000"},
      {"label_on_accent", "#ffffff"},
      {"separator", "#0f000000"},
      {"control", "#ffffff"},
      {"control_accent", "#0a82ff"},
      {"control_accent_disabled", "#660a82ff"},
      {"control_off", "#17000000"},
      {"control_shadow", "#40000000"},
      {"control_shadow_light", "#26000000"},
      {"control_edge", "#40000000"},
      {"field_border", "#33000000"},
      {"popup_edge", "#30000000"},
      {"button_shadow_outer", "#14000000"},
      {"button_shadow_inner", "#2c000000"},
      {"button_pressed", "#e5e5e5"},
      {"button_border", "#1a000000"},
      {"menu_shadow", "#38000000"},
      {"menu_fill", "#f7f2f2f2"},
      {"menu_border", "#1f000000"},
      {"menu_separator", "#1a000000"},
      {"menu_selection", "#2e7cf6"},
      {"alert_dim", "#99b4b4b4"},
      {"alert_shadow", "#000000"},
      {"alert_fill", "#fbfbfb"},
      {"alert_button", "#eaeaea"},
      {"alert_button_pressed", "#dadada"},
      {"alert_destructive", "#ffd1d0"},
      {"alert_destructive_pressed", "#f7b7b6"},
      {"alert_destructive_label", "#ff383c"},
      {"sheet_dim", "#66b4b4b4"},
  };
  for (const auto& c : system) {
    EXPECT_EQ(t.property(c.name).value<QColor>(), QColor(c.value)) << c.name;
    EXPECT_TRUE(t.metaObject()->property(t.metaObject()->indexOfProperty(c.name)).isConstant()) << c.name;
  }
  // The palette colours at other alphas.
  EXPECT_EQ(t.property("placeholder").value<QColor>().rgb(), t.ink.rgb());
  EXPECT_EQ(t.property("correction_fill").value<QColor>().rgb(), t.tint.rgb());
  EXPECT_EQ(t.property("correction_placeholder").value<QColor>().rgb(), t.secondary.rgb());
}

TEST(Theme, SpeakerLaneColours) {
  Scene s;
  Theme& t = s.theme();
  EXPECT_EQ(t.speaker_color(-1), QColor(0x1f, 0x3f, 0xb5));
  EXPECT_EQ(t.speaker_color(0), QColor(0x1f, 0x1b, 0x16));
  EXPECT_EQ(t.speaker_color(4), QColor(0x9a, 0x8e, 0x7a));
  EXPECT_EQ(t.speaker_color(5).alpha(), 0);
  EXPECT_EQ(t.speaker_color(12).alpha(), 0);
}

TEST(Theme, EachEngineHasItsOwnAndWritesReachBindings) {
  Scene a, b;
  auto* ra = a.load("Item { objectName: \"r\"; property real s: Theme.scale; property real snapped: Metrics.snap(10.3, Theme.scale) }");
  auto* rb = b.load("Item { objectName: \"r\"; property real s: Theme.scale }");
  ASSERT_TRUE(ra && rb);
  EXPECT_EQ(a.num("r", "snapped"), 10.5);
  a.theme().scale = 1.0;
  emit a.theme().scale_changed();
  EXPECT_EQ(a.num("r", "s"), 1.0);
  EXPECT_EQ(a.num("r", "snapped"), 10.0);
  EXPECT_EQ(b.num("r", "s"), 2.0);
  EXPECT_EQ(b.theme().scale, 2.0);
}
