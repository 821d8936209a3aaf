// A long turn in the transcript on the real note logic: only the lines near
// the visible part have delegates, at the top, after a jump to the middle and
// at the end, the lines drawn in view are the turn's own lines there, and a
// click on them plays from the turn's start.
#include <gtest/gtest.h>

#include <QColor>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/ui/note/transcript_window.h"

using transcript_test::named;

namespace {

constexpr const char* kLong = "20261230-140000";
constexpr int kWords = 40000;

// A short turn, one of kWords numbered words ("w0 w1 …"), a short turn.
std::filesystem::path long_library(const TempDir& dir) {
  auto folder = dir.path() / "library" / kLong;
  std::filesystem::create_directories(folder);
  spit(folder / "meta.json", fmt::format(R"({{"id": "{}", "recorded_at": "2026-12-30T14:00:00+01:00",
    "duration": 9000, "source": "call", "kind": "conversation", "status": "done"}})", kLong));
  std::string words;
  for (int i = 0; i < kWords; ++i) words += fmt::format("{}w{}", i ? " " : "", i);
  spit(folder / "transcript.json",
       R"({"speakers": [{"label": "S1", "name": "Nadia", "is_owner": true}, {"label": "S2", "name": "Marc"}],
           "turns": [{"i": 0, "speaker": "S1", "start": 0, "end": 4, "text": "we start"},
                     {"i": 1, "speaker": "S2", "start": 5, "end": 8000, "text": ")" + words + R"("},
                     {"i": 2, "speaker": "S1", "start": 8001, "end": 8010, "text": "thank you"}]})");
  return dir.path() / "library";
}

// The drawn lines under `under`: each RunLine's first run's text at its y in `in`.
struct Drawn {
  QString text;
  double y;
};
void lines_under(QQuickItem* under, QQuickItem* in, std::vector<Drawn>& out) {
  for (auto* c : under->childItems()) {
    if (c->objectName() == "text")
      for (auto* line : c->childItems()) {
        QVariantList runs = line->property("runs").toList();
        if (runs.isEmpty()) continue;
        out.push_back({runs.front().value<Run>().text, line->mapToItem(in, QPointF(0, 0)).y()});
      }
    lines_under(c, in, out);
  }
}

}  // namespace

TEST(TranscriptLong, OnlyLinesNearTheViewHaveDelegatesAndTheyAreTheTurnsOwn) {
  TempDir source;
  Shell s(false, "{}", long_library(source));
  s.list().select(kLong);
  Note* n = s.g().find<Note>();
  emit n->laid_out(1000, 700);
  ASSERT_EQ(n->state, 1);

  transcript_test::TranscriptWindow shown(s);
  ASSERT_TRUE(shown.list) << shown.error;
  QQuickItem* list = shown.list;
  auto* content = list->property("contentItem").value<QQuickItem*>();

  // What the list shows from `at`: a bounded number of line delegates, and
  // every line in view the logic's line at that y.
  auto check = [&](double at) -> int {
    SCOPED_TRACE(at);
    list->setProperty("contentY", at);
    emit n->right_scrolled(at);
    QCoreApplication::processEvents();
    // The logic's own lines of the long turn (as last measured), and where its text starts.
    std::vector<std::string> first_words;
    float text_top = 0, line_step = 0;
    {
      auto v = s.c().note.read();
      const auto& rows = v->following.rows.rows;
      EXPECT_EQ(rows.size(), 3u);
      if (rows.size() != 3u) return 0;
      const auto& turn = rows[1];
      EXPECT_GT(turn.lines.size(), 500u);
      for (const auto& line : turn.lines) first_words.push_back(line.front().text.substr(0, line.front().text.find(' ')));
      text_top = turn.y + 24;
      line_step = turn.tops.at(1) - turn.tops.at(0);
    }
    std::vector<Drawn> drawn;
    lines_under(content, content, drawn);
    EXPECT_LT(drawn.size(), 400u);
    int in_view = 0;
    for (const auto& d : drawn) {
      if (d.y < at || d.y > at + list->height()) continue;
      if (!QRegularExpression("^w[0-9]").match(d.text).hasMatch()) continue;  // the short turns
      ++in_view;
      auto k = std::size_t((d.y - text_top) / line_step + 0.5);
      if (k >= first_words.size()) {
        ADD_FAILURE() << "a line past the turn at " << d.y;
        continue;
      }
      EXPECT_EQ(d.text.section(' ', 0, 0).toStdString(), first_words[k]);
    }
    return in_view;
  };
  double end = n->transcript_height - list->height();
  EXPECT_GT(check(0), 10);
  EXPECT_GT(check(end / 2), 20);
  EXPECT_GT(check(end / 2 + 333), 20);
  // The pointer over a block's lines reaches the turn's head beneath: the
  // whole turn is hovered, and a click plays from the turn's start.
  QPoint over = list->mapToScene(QPointF(200, 280)).toPoint();
  QTest::mouseMove(&shown.win, over);
  QQuickItem* head = nullptr;
  for (auto* t : content->childItems())
    if (t->objectName() == "turn" && t->height() > 10000) head = t;
  ASSERT_TRUE(head);
  EXPECT_GT(named(head, "hover_fill")->property("color").value<QColor>().alpha(), 0);
  QSignalSpy played(n, &Note::play_turn);
  QTest::mouseClick(&shown.win, Qt::LeftButton, {}, over);
  ASSERT_EQ(played.count(), 1);
  EXPECT_EQ(played.at(0).at(0).toDouble(), 5);
  EXPECT_GT(check(end - 100), 10);
  EXPECT_GT(check(40), 10);
}
