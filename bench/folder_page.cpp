// Times one refresh of the open folder page over a generated library of
// 10,000 recordings: the past matches counted with rules on the event and
// the length, then with a "Words said" condition; and, beside it, a whole
// rule edit (folders.json read, saved, the page refreshed).
//
//   bench_folder_page [--recordings N]
#include "bench/library_gen.h"
#include "bench/note_bench.h"

#include "bench/app_bench.h"
#include "bench/cpu_time.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/presenters/folder.h"
#include "app/ui/window/folder_data.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The list must not be empty. Both loops below run an odd number of rounds, so this is a real
// middle sample: index 10 of 21, index 5 of 11.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

const char* kEventRules = R"({"Clients": {"mode": "rules", "groups": [
  [{"id": "1", "field": "eventTitle", "op": "contains", "value": "budget"}, {"id": "2", "field": "minutes", "op": "moreThan", "value": "5"}],
  [{"id": "3", "field": "kind", "op": "is", "value": "memo"}, {"id": "4", "field": "weekday", "op": "is", "value": "2"}]]}})";
const char* kSaidRules = R"({"Clients": {"mode": "rules", "groups": [
  [{"id": "1", "field": "said", "op": "contains", "value": "devis client"}, {"id": "5", "field": "minutes", "op": "moreThan", "value": "5"}],
  [{"id": "2", "field": "eventTitle", "op": "contains", "value": "budget"}]]}})";

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = app_bench::recordings(argc, argv);
  fs::path root = app_bench::generated("kavro-bench-folder", count);
  fs::path library = root / "data";
  // Qt sees the program name only, so --recordings stays out of its own argument parsing; the
  // count must outlive qt, which refers to it.
  int qt_argc = 1;
  QApplication qt(qt_argc, argv);
  auto c = app_bench::controller(library);
  auto& folder = c->presenter<FolderPresenter>();
  FolderData* f = c->g().find<FolderData>();

  // The goal, in milliseconds, is only printed beside the result; missing it does not change the
  // exit code.
  struct Case {
    const char* what;
    const char* rules;
    double goal;
  } cases[] = {{"rules without \"Words said\"", kEventRules, 16}, {"rules with \"Words said\"", kSaidRules, 100}};
  for (const auto& k : cases) {
    // The temporary stream closes at the end of this statement, so the rules are wholly on disk
    // before the page is opened.
    std::ofstream(library / "folders.json") << k.rules;
    folder.open("Clients");
    std::vector<double> refresh, refresh_cpu, edit;
    for (int round = 0; round < 21; ++round) {
      auto t = Clock::now();
      // Read inside the wall-clock span and closed before it, so the wall time also holds the cost
      // of reading the CPU clock twice.
      double cpu = bench::thread_cpu();
      c->show_with([&](const presenters::State& s) { folder.show(s, c->g()); });
      refresh_cpu.push_back((bench::thread_cpu() - cpu) * 1000);
      refresh.push_back(ms(Clock::now() - t));
    }
    for (int round = 0; round < 11; ++round) {
      auto t = Clock::now();
      // The trailing space alternates, so each edit brings a value other than the one before it.
      emit f->value_picked(1, 0, round % 2 ? "budget" : "budget ");
      edit.push_back(ms(Clock::now() - t));
    }
    // The two parts of the count: the subjects, then the matching.
    std::vector<double> made, matched, filtered;
    // Read back from the file after the edits above, so the parts are timed on the rules as it now
    // holds them, not on the text of k.rules.
    auto rules = folder_rules::rules_for(folder_rules::read_or_empty(library), "Clients");
    for (int round = 0; round < 11; ++round) {
      // Held for the whole round, as the last loop reads the recordings again.
      auto v = c->view.read();
      auto t = Clock::now();
      auto subjects = folder_rules::unfiled_subjects(v->recordings, rules);
      made.push_back(ms(Clock::now() - t));
      t = Clock::now();
      (void)folder_rules::past_matches(subjects, rules);
      matched.push_back(ms(Clock::now() - t));
      t = Clock::now();
      std::size_t unfiled = 0;
      // Adds 1 for a recording that is done and has no folder. This is the selection alone,
      // without making subjects, so its time is a share of the subjects' time and not a third part
      // to add: 5 ms and 1 ms would leave 4 ms for the making.
      for (const auto& r : v->recordings) unfiled += !r.state->folder && r.run_state() == RunState::Done;
      filtered.push_back(ms(Clock::now() - t));
      // Printing the count once, outside the timed span, also gives the loop above a result that
      // is used.
      if (round == 0) fmt::print("  {} done recordings in no folder\n", unfiled);
    }
    fmt::print("{} recordings, {}: {}\n  one refresh median {:.2f} ms wall, {:.2f} ms CPU (goal under {:.0f} ms): "
               "subjects {:.2f} ms (of which finding the recordings {:.2f} ms), matching {:.2f} ms; a whole rule edit median "
               "{:.2f} ms\n",
               c->view.read()->recordings.size(), k.what, f->past_count.toStdString(), median(refresh),
               median(refresh_cpu), k.goal, median(made), median(filtered), median(matched), median(edit));
  }
  // With an error code a failed removal does not throw, and the finished benchmark still returns
  // 0.
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
