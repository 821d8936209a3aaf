// Times the add-a-recording sheet in the shown main window over a generated
// library of 10,000 recordings and Sound Recorder's folder of 2,000 new memos
// with their database:
// opening the sheet to its first drawn frame (goal 300 ms), and, with every
// memo shown, one tick to the redrawn sheet (goal 16 ms; a tick refreshes
// the sheet alone); beside it the same change made here and the sheet's
// presenter refreshed directly, and the fill by itself. The first opening
// lists the memos before their database is read (on a helper thread); the
// next ones find it read. A sheet without the 2,000 memos is not timed.
//
//   bench_add_sheet [--recordings N]
// Before Qt, whose `emit` would clash with its member of that name.
#include "bench/library_gen.h"
#include "bench/note_bench.h"

#include "bench/app_bench.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include <QApplication>
#include <QQuickWindow>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/voice_memos.h"
#include "app/presenters/add.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMemos = 2000;

// 2,000 memos with their lengths in Sound Recorder's database.
void memos(const fs::path& folder) {
  fs::create_directories(folder);
  sqlite3* db = nullptr;
  sqlite3_open((folder / "CloudRecordings.db").c_str(), &db);
  sqlite3_exec(db, "create table ZCLOUDRECORDING (ZPATH, ZDATE, ZDURATION); begin;", nullptr, nullptr, nullptr);
  for (int i = 0; i < kMemos; ++i) {
    std::string name = fmt::format("2025{:02}{:02} {:06}.m4a", 1 + i % 12, 1 + i % 28, i);
    std::ofstream(folder / name) << "audio";
    sqlite3_exec(db,
                 fmt::format("insert into ZCLOUDRECORDING values ('{}', {}, {});", name, 757382400 + i * 600, 30 + i % 300)
                     .c_str(),
                 nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = app_bench::recordings(argc, argv);
  fs::path root = app_bench::generated("kavro-bench-add", count);
  fs::path library = root / "data";
  setenv("HOME", (root / "user").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "user/.local/share").c_str(), 1);
  auto folder = voice_memos::folder();
  if (!folder) {
    fmt::print(stderr, "bench_add_sheet: no memos folder\n");
    return 1;
  }
  memos(*folder);
  int qt_argc = 1;
  QApplication qt(qt_argc, argv);
  auto c = app_bench::controller(library);
  QQuickWindow* w = app_bench::shown_window(*c);
  app_bench::to_frame(w, [] {});
  AddData* add = c->g().find<AddData>();
  std::vector<double> opens;
  for (int i = 0; i < 5; ++i) {
    opens.push_back(app_bench::to_frame(w, [&] { emit c->g().find<App>()->add_recording(); }));
    if (i == 0) {
      // The database read the first opening started comes in.
      c->queue.write()->database.settle();
      double in = app_bench::to_frame(w, [&] { c->presenter<AddPresenter>().database_read(); });
      fmt::print("the first opening's database in, to the redrawn sheet: {:.1f} ms\n", in);
    }
    if (i + 1 < 5) {
      emit add->cancel();
      app_bench::to_frame(w, [] {});
    }
  }
  double all = app_bench::to_frame(w, [&] { emit add->show_all(); });
  std::size_t listed = 0;
  {
    auto v = c->view.read();
    if (v->screens.sheet)
      if (auto* open = std::get_if<Sheet::Add>(&v->screens.sheet->value)) listed = open->memos.size();
  }
  if (listed != std::size_t(kMemos) || add->memos->count() != kMemos) {
    fmt::print(stderr, "bench_add_sheet: the sheet lists {} memos and shows {} rows, not {}: nothing timed\n", listed,
               add->memos->count(), kMemos);
    return 1;
  }
  fmt::print("open the add sheet to its first frame: {:.1f} ms median of 5, first {:.1f} ms (goal 300 ms)\n",
             app_bench::median(opens), opens[0]);
  fmt::print("show all {} memos to the next frame: {:.1f} ms\n", add->memos->count(), all);
  std::vector<double> ticks;
  for (int i = 0; i < 40; ++i) ticks.push_back(app_bench::to_frame(w, [&] { emit add->toggle(i % 4); }));
  fmt::print("tick a memo to the redrawn sheet: {:.2f} ms median of 40 (goal 16 ms; {} rows, run label \"{}\")\n",
             app_bench::median(ticks), add->memos->count(), add->run_label.toStdString());
  std::vector<double> own;
  for (int i = 0; i < 40; ++i)
    own.push_back(app_bench::to_frame(w, [&] {
      {
        auto v = c->view.write();
        auto& open = std::get<Sheet::Add>(v->screens.sheet->value);
        const fs::path& p = open.memos[std::size_t(i % 4)].path;
        if (!open.picked.erase(p)) open.picked.insert(p);
      }
      c->show_only<AddPresenter>();
    }));
  fmt::print("the same tick refreshing the sheet alone: {:.2f} ms median of 40\n", app_bench::median(own));
  std::vector<double> fills;
  for (int i = 0; i < 40; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    c->show_only<AddPresenter>();
    fills.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  fmt::print("fill AddData with {} rows: {:.3f} ms median of 40\n", add->memos->count(), app_bench::median(fills));
  emit add->cancel();
  c.reset();
  fs::remove_all(root);
  return 0;
}
