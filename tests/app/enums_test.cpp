// The names the screens compare states and kinds with: each holds the number
// its row or global carries, the window's QML reads every one, and every name
// the QML files use exists and is imported (a misspelt or unimported name
// reads as undefined there, and every comparison with it is silently false).
#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "app/ui/foundation/tone.h"
#include "app/ui/window/kinds.h"
#include "app/window.h"
#include "core/files.h"
#include "tests/app/support/app_fixture.h"

namespace fs = std::filesystem;

namespace {

struct Named {
  const QMetaObject* meta;
  const char* module;  // the import that brings it to QML
  std::vector<std::pair<const char*, int>> values;
};

const std::vector<Named>& table() {
  static const std::vector<Named> t = {
      {&NoteState::staticMetaObject, "Kavro.Window", {{"Empty", 0}, {"Note", 1}, {"Pipeline", 2}, {"Held", 3}}},
      {&StepState::staticMetaObject, "Kavro.Window", {{"Pending", 0}, {"Done", 1}, {"Current", 2}}},
      {&FixPartKind::staticMetaObject,
       "Kavro.Window",
       {{"Replaced", 0}, {"Kept", 1}, {"Question", 2}, {"Arrow", 3}, {"EditSlot", 4}, {"Remark", 5}}},
      {&WordChipKind::staticMetaObject, "Kavro.Window", {{"Unpicked", 0}, {"Picked", 1}}},
      {&FixChoice::staticMetaObject, "Kavro.Window", {{"Other", 0}, {"Ignore", 1}, {"Main", 2}}},
      {&PersonState::staticMetaObject, "Kavro.Window", {{"User", 0}, {"Settled", 1}, {"ToName", 2}}},
      {&SpeakerTone::staticMetaObject, "Kavro.Window", {{"Own", 0}, {"Sure", 1}, {"Unsure", 2}}},
      {&TurnMark::staticMetaObject, "Kavro.Window", {{"Unmarked", 0}, {"Paused", 1}, {"Playing", 2}}},
      {&StatusTone::staticMetaObject, "Kavro.Window", {{"NoStatus", 0}, {"Quiet", 1}, {"Active", 2}, {"Chip", 3}}},
      {&FolderMode::staticMetaObject, "Kavro.Window", {{"Off", 0}, {"Rules", 1}, {"Ai", 2}}},
      {&MemosAccess::staticMetaObject, "Kavro.Window", {{"Read", 0}, {"Unreadable", 1}, {"Missing", 2}}},
      {&Tone::staticMetaObject, "Kavro.Foundation", {{"Plain", 0}, {"Muted", 1}, {"Accent", 2}}},
      {&CalendarAccess::staticMetaObject,
       "Kavro.Window",
       {{"NotAsked", 0}, {"Granted", 1}, {"Refused", 2}, {"NoCalendar", 3}}},
      {&EntryKind::staticMetaObject, "Kavro.Window", {{"Person", 0}, {"Term", 1}}},
      {&DictRowKind::staticMetaObject, "Kavro.Window", {{"Item", 0}, {"Heading", 1}}},
  };
  return t;
}

QMetaEnum value_enum(const QMetaObject* m) { return m->enumerator(m->indexOfEnumerator("Value")); }

const Named* named(const QString& name) {
  for (const auto& n : table())
    if (name == QLatin1String(n.meta->className())) return &n;
  return nullptr;
}

std::vector<fs::path> qml_files() {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(KAVRO_SOURCE_DIR) / "app/ui"))
    if (e.path().extension() == ".qml") out.push_back(e.path());
  return out;
}

QString text_of(const fs::path& p) {
  auto read = files::read_text(p);
  if (!read) throw std::runtime_error(read.error().full());
  return QString::fromStdString(*read);
}

}  // namespace

TEST(Enums, EachNameHoldsTheNumberItsFieldCarries) {
  for (const auto& n : table()) {
    SCOPED_TRACE(n.meta->className());
    QMetaEnum e = value_enum(n.meta);
    ASSERT_TRUE(e.isValid());
    EXPECT_EQ(e.keyCount(), int(n.values.size()));
    for (auto [key, number] : n.values) {
      bool ok = false;
      EXPECT_EQ(e.keyToValue(key, &ok), number) << key;
      EXPECT_TRUE(ok) << key;
    }
  }
}

// Read in the main window's own engine, as the screens read them.
TEST(Enums, TheWindowsQmlReadsEveryName) {
  ensure_app();
  auto w = MainWindow::create();
  ASSERT_TRUE(w) << w.error().full();
  QString list;
  for (const auto& n : table())
    for (auto [key, number] : n.values) list += QString("%1.%2, ").arg(n.meta->className(), key);
  QQmlComponent c(&(*w)->engine());
  c.setData(("import QtQuick\nimport Kavro.Window\nimport Kavro.Foundation\n"
             "QtObject { property var values: [" +
             list + "]; property var misspelt: NoteState.Pipelin }")
                .toUtf8(),
            QUrl("qrc:/enums.qml"));
  std::unique_ptr<QObject> o(c.create());
  ASSERT_TRUE(o) << c.errorString().toStdString();
  QVariantList values = o->property("values").toList();
  qsizetype i = 0;
  for (const auto& n : table())
    for (auto [key, number] : n.values) {
      ASSERT_LT(i, values.size());
      EXPECT_EQ(values[i].typeId(), QMetaType::Int) << n.meta->className() << "." << key;
      EXPECT_EQ(values[i].toInt(), number) << n.meta->className() << "." << key;
      ++i;
    }
  // What a misspelt name reads as, so the scan below is needed.
  EXPECT_FALSE(o->property("misspelt").isValid());
}

// Every Name.Key of these enums in the screens' files is a key of its enum,
// and the file imports its module (or lies in it).
TEST(Enums, EveryNameTheScreensUseExistsAndIsImported) {
  QStringList names;
  for (const auto& n : table()) names << n.meta->className();
  QRegularExpression use("\\b(" + names.join('|') + ")\\.([A-Za-z_]\\w*)");
  int uses = 0;
  for (const auto& path : qml_files()) {
    QString text = text_of(path);
    std::string dir = path.parent_path().filename().string();
    for (auto m = use.globalMatch(text); m.hasNext();) {
      auto hit = m.next();
      const Named* n = named(hit.captured(1));
      ASSERT_NE(n, nullptr);
      SCOPED_TRACE(path.string() + ": " + hit.captured(0).toStdString());
      bool ok = false;
      value_enum(n->meta).keyToValue(hit.captured(2).toLatin1().constData(), &ok);
      EXPECT_TRUE(ok);
      std::string own = std::string("Kavro.") + char(std::toupper(dir[0])) + dir.substr(1);
      EXPECT_TRUE(own == n->module || text.contains(QString("import ") + n->module + "\n"));
      ++uses;
    }
  }
  EXPECT_GT(uses, 0);
}

// States and kinds are compared with their names: no field of these is
// compared with a bare number (nor a tolerance taken around one).
TEST(Enums, NoStateOrKindIsComparedWithABareNumber) {
  QRegularExpression bare(
      "\\b(state|kind|tone|mark|choice|status|mode)\\s*(===|!==|==|!=|<=|>=|<|>)\\s*-?\\d"
      "|\\b(state|kind|tone|mark|choice|status|mode)\\s*-\\s*\\d");
  for (const auto& path : qml_files()) {
    QString text = text_of(path);
    for (auto m = bare.globalMatch(text); m.hasNext();) {
      auto hit = m.next();
      ADD_FAILURE() << path.string() << ": " << hit.captured(0).toStdString();
    }
  }
}
