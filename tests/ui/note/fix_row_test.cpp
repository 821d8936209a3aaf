// A fix row offscreen with the window's Note global: each kind of piece, the
// keep keys, the field's reports, the links' guard and colours, the time
// link and the bottom line's layout.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "tests/ui/note/pane_support.h"

using namespace pane_test;
using controls_test::type;
using ui_test::Scene;

namespace {

Placed piece(int kind, const QString& text, float x, float y, float w, float h) {
  return Placed{.text = text, .x = x, .y = y, .width = w, .height = h, .kind = kind};
}

FixButton button(const QString& text, int choice, bool enabled = true, int weight = 500) {
  return FixButton{.text = text, .choice = choice, .weight = weight, .enabled = enabled};
}

template <class T>
QVariantList list(std::initializer_list<T> rows) {
  QVariantList out;
  for (const T& r : rows) out.push_back(QVariant::fromValue(r));
  return out;
}

// The pieces go into words and the links into fix_parts. The height is 25 for one line of pieces
// plus 44 for the rest, 69 in all, and a side_width of 0 leaves the time link out.
NoteItem fix_item(QVariantList words, QVariantList links, float side_width = 0) {
  return NoteItem{.fix_parts = std::move(links),
                  .height = 25 + 44,
                  .id = "fix-3",
                  .kind = 5,
                  .label = "12:04",
                  .side_width = side_width,
                  .words = std::move(words),
                  .time = 724.5,
                  .text = "Heard twice"};
}

// The loaded child of a FixPart's look, or null while that look is absent.
QQuickItem* look(QQuickItem* part, const char* name) {
  QQuickItem* loader = find_in(part, name);
  return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
}

// Goes depth first and also looks inside the items that match, so nested items of the same name
// are collected too.
void collect(QQuickItem* under, const QString& name, std::vector<QQuickItem*>& out) {
  for (auto* c : under->childItems()) {
    if (c->objectName() == name) out.push_back(c);
    collect(c, name, out);
  }
}

// The items of that name under `under`, left to right.
std::vector<QQuickItem*> named(QQuickItem* under, const QString& name) {
  std::vector<QQuickItem*> out;
  collect(under, name, out);
  // Here x is relative to each item's own parent, so the order means left to right only among
  // siblings, such as the pieces or the links of one row.
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->x() < b->x() || (a->x() == b->x() && a->y() < b->y()); });
  return out;
}

class Fix : public ::testing::Test {
 protected:
  void SetUp() override {
    s.install_icons();
    n = &note(s);
    // The property it stays null until the first put, so the row starts with height 0 and follows
    // the item's height from then on.
    root = load(s, "Item { property var it: null\nFixRow { objectName: \"row\"; width: 700; height: it ? it.height : 0; item: it } }");
    ASSERT_TRUE(root);
    row = find(s, "row");
    win = show(s, 720, 200);
  }
  void put(const NoteItem& it) {
    root->setProperty("it", QVariant::fromValue(it));
    settle();
  }
  // Layouts place their items when the window polishes before its next frame.
  void settle() { controls_test::next_frame(win.get()); }
  Scene s;
  Note* n = nullptr;
  QQuickItem* root = nullptr;
  QQuickItem* row = nullptr;
  // Declared last so that it is destroyed first: the window goes before the scene whose items it
  // shows.
  std::unique_ptr<QQuickWindow> win;
};

}  // namespace

TEST_F(Fix, EachKindDrawsItsOwnLookAndOnlyWordsTakeClicks) {
  // Kinds 0 and 1 are the words and take clicks. Kind 4 draws no look of its own but places the
  // field, and the unknown kind 6 draws nothing.
  struct Case {
    int kind;
    const char* look;  // the one look drawn, or null
    bool clicks;
  } cases[] = {{0, "replaced", true}, {1, "kept", true}, {2, "question", false}, {3, "arrow", false},
               {4, nullptr, false},   {5, "remark", false}, {6, nullptr, false}};
  QSignalSpy clicked(n, &Note::item_clicked);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // A remark may follow the field slot ("already a term"): the field stays over the slot.
    put(fix_item(list<Placed>({piece(c.kind, "Bart", 0, 0, 80, 25), piece(5, "tail", 100, 4, 40, 16)}), {}));
    // The list is sorted by x, so the front is the piece under test at 0 and not the remark at
    // 100.
    QQuickItem* part = named(row, "part").front();
    EXPECT_DOUBLE_EQ(part->x(), 10);
    EXPECT_DOUBLE_EQ(part->y(), 11);
    // Every other look must be absent. The test of c.look comes first, since no std::string can be
    // made from a null pointer.
    for (const char* name : {"replaced", "kept", "question", "arrow", "remark"})
      EXPECT_EQ(look(part, name) != nullptr, c.look && std::string(name) == c.look) << name;
    clicked.clear();
    QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(part));
    EXPECT_EQ(clicked.count(), c.clicks ? 1 : 0);
    if (c.clicks) {
      // The key is "keep:", the row's id, a bar and the piece's text.
      EXPECT_EQ(clicked[0][0], "keep:fix-3|Bart");
    }
    EXPECT_EQ(find(s, "field_box")->isVisible(), c.kind == 4);
  }
}

TEST_F(Fix, TheStrikeLineLiesThroughTheWordOnWholePixels) {
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    s.theme().scale = scale;
    // The scale is written straight to the member, so its signal has to be sent by hand before
    // bindings take the new value.
    emit s.theme().scale_changed();
    settle();
    put(fix_item(list<Placed>({piece(0, "Bart", 0, 0, 60, 25), piece(0, "", 70, 0, 18, 25)}), {}));
    auto parts = named(row, "part");
    QQuickItem* chip = look(parts[0], "replaced");
    QQuickItem* strike = find_in(chip, "strike");
    QQuickItem* word = find_in(chip, "word");
    EXPECT_DOUBLE_EQ(strike->y(), 14);
    EXPECT_DOUBLE_EQ(strike->x(), 9);
    EXPECT_DOUBLE_EQ(strike->height(), 1);
    EXPECT_DOUBLE_EQ(strike->width(), word->property("natural_width").toDouble());
    // Two zero widths would also pass the comparison above, so the word must be shown to have a
    // real width.
    EXPECT_GT(strike->width(), 20);
    // An empty word keeps its frame and a strike of no width.
    EXPECT_DOUBLE_EQ(find_in(look(parts[1], "replaced"), "strike")->width(), 0);
  }
}

TEST_F(Fix, AKeptWordShowsTheLabelAfterItAndSendsTheSameKey) {
  QSignalSpy clicked(n, &Note::item_clicked);
  put(fix_item(list<Placed>({piece(1, "a|b", 0, 0, 90, 25)}), {}));
  QQuickItem* chip = look(named(row, "part")[0], "kept");
  QQuickItem* word = find_in(chip, "word");
  QQuickItem* label = find_in(chip, "kept_label");
  EXPECT_EQ(label->property("text").toString(), "kept");
  // The label follows the word's natural width: 9 before the word and 5 after it.
  EXPECT_DOUBLE_EQ(label->x(), 9 + word->property("natural_width").toDouble() + 5);
  EXPECT_DOUBLE_EQ(label->y(), 7);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(named(row, "part")[0]));
  ASSERT_EQ(clicked.count(), 1);
  // The bar inside the word is not escaped, so a reader of this key has to split at the first bar
  // after the id.
  EXPECT_EQ(clicked[0][0], "keep:fix-3|a|b");
}

TEST_F(Fix, TheFieldSendsEachEditWholeAndKeepsTheTypedText) {
  QSignalSpy edited(n, &Note::fix_edited);
  put(fix_item(list<Placed>({piece(0, "Bart", 0, 0, 60, 25), piece(3, "", 68, 6, 13, 13), piece(4, "Bar", 89, 1, 150, 23)}), {}));
  QQuickItem* box = find(s, "field_box");
  ASSERT_TRUE(box->isVisible());
  // The field lies over its slot, shifted by the origin of the pieces: 10 + 89 = 99 across and 11
  // + 1 = 12 down.
  EXPECT_DOUBLE_EQ(box->x(), 99);
  EXPECT_DOUBLE_EQ(box->y(), 12);
  EXPECT_DOUBLE_EQ(box->width(), 150);
  QQuickItem* field = find(s, "field");
  EXPECT_EQ(field->property("text").toString(), "Bar");
  // A logic's write is no edit.
  EXPECT_EQ(edited.count(), 0);
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(field));
  // The click in the centre may put the cursor anywhere in the text, so End makes sure the letters
  // are added after "Bar".
  QTest::keyClick(win.get(), Qt::Key_End);
  type(win.get(), "tz");
  QTest::keyClick(win.get(), Qt::Key_Backspace);
  // Two letters and one Backspace make three reports, and each carries the whole text, not the
  // change.
  ASSERT_EQ(edited.count(), 3);
  EXPECT_EQ(edited[0], (QVariantList{"fix-3", "Bart"}));
  EXPECT_EQ(edited[1], (QVariantList{"fix-3", "Bartz"}));
  EXPECT_EQ(edited[2], (QVariantList{"fix-3", "Bart"}));
  // Once typed in, the field keeps its text over the logic's redraws.
  put(fix_item(list<Placed>({piece(0, "Bart", 0, 0, 60, 25), piece(4, "Other", 89, 1, 150, 23)}), {}));
  EXPECT_EQ(field->property("text").toString(), "Bart");
  EXPECT_EQ(edited.count(), 3);
  // The row kept for another fix (another recording's) shows that fix's text.
  NoteItem other = fix_item(list<Placed>({piece(0, "Lena", 0, 0, 60, 25), piece(4, "Leena", 89, 1, 150, 23)}), {});
  // The new id is what drops the typed text. With the id unchanged, as in the put before, the
  // field ignores the row's "Other".
  other.id = "fix-9";
  put(other);
  EXPECT_EQ(field->property("text").toString(), "Leena");
  EXPECT_EQ(edited.count(), 3);
}

TEST_F(Fix, LinksSendTheirPositionOnlyWhileEnabledInTheirToneColour) {
  QSignalSpy pressed(n, &Note::fix_button);
  put(fix_item({}, list<FixButton>({button("Add person", 2, false, 600), button("Add person", 0), button("Ignore", 1), button("Odd", 7),
                                    button("Low", -1)})));
  auto links = named(row, "fix_link");
  ASSERT_EQ(links.size(), 5u);
  // Choice 2 gives the accent colour and 1 the secondary one; 0 and the unknown values 7 and -1
  // fall back to ink.
  QColor want[] = {s.theme().accent, s.theme().ink, s.theme().secondary, s.theme().ink, s.theme().ink};
  for (std::size_t i = 0; i < links.size(); ++i) EXPECT_EQ(links[i]->property("color").value<QColor>(), want[i]) << i;
  EXPECT_EQ(links[0]->property("weight").toInt(), 600);
  EXPECT_FALSE(links[0]->isEnabled());
  // All five are clicked, but the first is disabled, so four signals come. The number sent is the
  // place among all the links, so the first enabled one sends 1 and the last sends 4.
  for (auto* l : links) QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(l));
  ASSERT_EQ(pressed.count(), 4);
  EXPECT_EQ(pressed[0], (QVariantList{"fix-3", 1}));
  EXPECT_EQ(pressed[1], (QVariantList{"fix-3", 2}));
  EXPECT_EQ(pressed[3], (QVariantList{"fix-3", 4}));
  // Natural widths, 16 apart from the left (the layout puts each on a whole
  // pixel); the explanation fills the rest.
  EXPECT_DOUBLE_EQ(links[0]->x(), 0);
  for (std::size_t i = 1; i < links.size(); ++i) {
    EXPECT_DOUBLE_EQ(links[i]->width(), links[i]->implicitWidth());
    EXPECT_NEAR(links[i]->x(), links[i - 1]->x() + links[i - 1]->width() + 16, 0.5);
  }
  QQuickItem* text = find(s, "explanation");
  EXPECT_NEAR(text->x(), links.back()->x() + links.back()->width() + 16, 0.5);
  // Places inside the bottom line are counted from its own left edge. The line leaves 10 on each
  // side of 700, so the text ends at 680.
  EXPECT_DOUBLE_EQ(text->x() + text->width(), 680);
  QQuickItem* line = find(s, "bottom_line");
  EXPECT_DOUBLE_EQ(line->x(), 10);
  // With a row 69 high the line starts at 42.
  EXPECT_DOUBLE_EQ(line->y(), row->height() - 27);
}

TEST_F(Fix, TheExplanationStartsAtTheLeftWithoutLinksAndElidesWhenLong) {
  NoteItem it = fix_item({}, {});
  it.text = QString("A long explanation of why this word may be wrong. ").repeated(8);
  put(it);
  QQuickItem* text = find(s, "explanation");
  EXPECT_DOUBLE_EQ(text->x(), 0);
  EXPECT_DOUBLE_EQ(text->width(), 680);
  EXPECT_TRUE(text->property("truncated").toBool());
  // Text that shows data is not markup.
  it.text = "<i>x</i>";
  put(it);
  // Read as markup this would be a single narrow letter; a width above 20 shows that the tags are
  // drawn as text.
  EXPECT_GT(text->property("natural_width").toDouble(), 20);
}

TEST_F(Fix, TheTimeLinkExistsWithASideWidthCentredOnThePiecesAndJumps) {
  QSignalSpy jump(n, &Note::jump);
  // Label and time are set, yet a side width of 0 must leave the link unloaded.
  put(fix_item(list<Placed>({piece(0, "Bart", 0, 0, 60, 25)}), {}, 0));
  EXPECT_FALSE(find(s, "time_link")->property("item").value<QQuickItem*>());
  for (double scale : {1.0, 2.0}) {
    s.theme().scale = scale;
    emit s.theme().scale_changed();
    settle();
    put(fix_item(list<Placed>({piece(0, "Bart", 0, 0, 60, 25)}), {}, 48));
    QQuickItem* host = find(s, "time_link");
    QQuickItem* time = host->property("item").value<QQuickItem*>();
    ASSERT_TRUE(time);
    EXPECT_DOUBLE_EQ(host->x(), 700 - 10 - 48);
    EXPECT_DOUBLE_EQ(time->width(), 48);
    EXPECT_EQ(time->property("text").toString(), "12:04");
    EXPECT_TRUE(on_grid(host->y(), scale));
    // Snapping may move the exact centre by up to half a device pixel, 0.5 at scale 1 and 0.25 at
    // scale 2; the tiny extra term absorbs floating-point error.
    EXPECT_NEAR(host->y(), 11 + (25 - time->height()) / 2, 0.5 / scale + 1e-9);
    // The pieces keep their places.
    EXPECT_DOUBLE_EQ(named(row, "part")[0]->x(), 10);
  }
  QTest::mouseClick(win.get(), Qt::LeftButton, {}, centre(find(s, "time_link")));
  ASSERT_EQ(jump.count(), 1);
  // 724.5 has an exact binary form, so it compares equal as a double even after passing through a
  // float.
  EXPECT_DOUBLE_EQ(jump[0][0].toDouble(), 724.5);
}
