// Times the dictionary screen through the Controller and the real main window
// (offscreen, software renderer) over a generated library of 10,000
// recordings, 3,000 of them with flagged words, and a dictionary of 1,000
// entries: switching to the screen to its first frame, and a keystroke in
// its search field to the next frame.
//
//   bench_dictionary_screen [--recordings N]
// library_gen.h before any Qt header, whose emit macro it would meet.
#include "bench/library_gen.h"
#include "bench/app_bench.h"
#include "bench/note_bench.h"

#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QQuickWindow>
#include <fmt/format.h>

#include "app/presenters/list.h"
#include "app/ui/window/dictionary_data.h"

namespace fs = std::filesystem;
using app_bench::Clock;
using app_bench::ms;
using app_bench::next_frame;
using app_bench::spread;

int main(int argc, char** argv) {
  std::size_t count = app_bench::recordings(argc, argv);
  fs::path root = app_bench::generated("kavro-bench-dictionary", count);
  fs::path library = root / "data";
  bench::flag_words(library, count * 3 / 10, 1000);
  int qt_argc = 1;
  QApplication qt(qt_argc, argv);
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  std::shared_ptr<Controller> c = app_bench::controller(library);
  QQuickWindow* w = c->app->window();
  (void)c->app->show();
  next_frame(w, Clock::now());

  std::vector<double> first_show, first_frame;
  for (int round = 0; round < 5; ++round) {
    c->presenter<ListPresenter>().pick_sidebar("all");
    next_frame(w, Clock::now());
    auto t = Clock::now();
    c->presenter<ListPresenter>().pick_sidebar("dictionary");
    first_show.push_back(ms(Clock::now() - t));
    first_frame.push_back(next_frame(w, t));
  }
  DictionaryData* d = c->g().find<DictionaryData>();
  fmt::print("{} recordings, {} flagged words, {} rows in the entry list\n", c->view.read()->recordings.size(),
             d->flagged->count(), d->rows->count());
  auto fs_ = spread(first_show), ff = spread(first_frame);
  fmt::print("first show of the dictionary screen: Controller::show median {:.1f} ms; to its first frame median {:.1f} ms, "
             "worst {:.1f} ms (goal 300 ms)\n",
             fs_.median, ff.median, ff.worst);

  // Typing "person 12" and deleting it again, a keystroke at a time, as the
  // search field sends it.
  const std::string typed = "person 12";
  std::vector<double> key_handler, key_frame;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t n = 1; n <= 2 * typed.size(); ++n) {
      std::size_t len = n <= typed.size() ? n : 2 * typed.size() - n;
      QString text = QString::fromStdString(typed.substr(0, len));
      auto t = Clock::now();
      d->search = text;
      emit d->search_changed();
      emit d->search_edited(text);
      key_handler.push_back(ms(Clock::now() - t));
      key_frame.push_back(next_frame(w, t));
      if (std::getenv("KAVRO_BENCH_EACH"))
        fmt::print("  \"{}\": {:.1f} ms, {} rows\n", text.toStdString(), key_frame.back(), d->rows->count());
    }
  }
  auto kh = spread(key_handler), kf = spread(key_frame);
  fmt::print("a search keystroke: its handler median {:.2f} ms, worst {:.2f} ms; to the next frame median {:.1f} ms, "
             "worst {:.1f} ms (goal 16 ms)\n",
             kh.median, kh.worst, kf.median, kf.worst);
  fs::remove_all(root);
  return 0;
}
