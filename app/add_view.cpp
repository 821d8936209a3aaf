/*
 * Feeds the sheet where memos are ticked, or audio files chosen from disk, and sent to the queue.
 * open_add stores a Sheet::Add in the view, and show_add turns that state into the properties and
 * rows of AddData. The signals of AddData come back through connect_add; a tick or a request for
 * older memos changes the stored state and then asks for a redraw. Ticks are kept as paths, not
 * row numbers. Both ways of choosing end in add_files, which closes the sheet before it queues
 * anything.
 */
#include "app/add_view.h"

#include <QFileDialog>

#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/drags.h"
#include "app/model/library_list.h"
#include "app/presenters/sheets.h"
#include "core/moment.h"

namespace fs = std::filesystem;

namespace add_view {

// Looks at the front memo alone, so it relies on the list being newest first. If that one is not
// local or is from another day, nothing is ticked, even when a later one would qualify.
std::set<fs::path> picked_first(std::span<const VoiceMemo> memos, int year, int month, int day) {
  if (memos.empty()) return {};
  const VoiceMemo& m = memos.front();
  if (!m.local || m.recorded.year != year || m.recorded.month != month || m.recorded.day != day) return {};
  return {m.path};
}

std::string process_text(std::size_t n) {
  if (n == 0) return "Process";
  return fmt::format("Process {}", fmt::format("{} {}{}", n, "recording", n == 1 ? "" : "s"));
}

std::string show_all_label(std::size_t n, bool showing_all) {
  if (n <= 5 || showing_all) return "";
  // Five is also the number of rows that rows() shows at first, so the two must change together:
  // 12 memos show 5 and leave k = 7.
  std::size_t k = n - 5;
  return fmt::format("Show {}", fmt::format("{} {}{}", k, "older recording", k == 1 ? "" : "s"));
}

bool is_audio(const fs::path& p) { return drags::is_audio_name(p.string()); }

// The open panel of the desktop: audio files, several at once.
std::vector<std::string> open_panel() {
  QStringList patterns;
  for (const char* ext : {"qta", "m4a", "wav", "mp3", "aac", "caf", "aiff", "aif", "mp4", "mov", "m4v", "flac", "ogg",
                          "opus", "webm"})
    patterns << QString("*.%1").arg(ext);
  // Blocks until the panel closes. Cancelling gives an empty list, which add_choose_file takes as
  // no choice.
  QStringList chosen = QFileDialog::getOpenFileNames(
      nullptr, "Choose recordings to process. They stay where they are: kavro converts a copy.", QString(),
      QString("Audio (%1)").arg(patterns.join(' ')));
  std::vector<std::string> out;
  for (const QString& s : chosen) out.push_back(s.toStdString());
  return out;
}

}  // namespace add_view

void SheetsPresenter::connect_add(Globals& g) {
  auto weak = self(this);
  using presenters::bind;
  AddData* a = g.find<AddData>();
  QObject::connect(a, &AddData::toggle, a, bind(weak, &SheetsPresenter::add_toggle));
  QObject::connect(a, &AddData::show_all, a, bind(weak, &SheetsPresenter::add_show_all));
  QObject::connect(a, &AddData::choose_file, a, bind(weak, &SheetsPresenter::add_choose_file));
  QObject::connect(a, &AddData::cancel, a, bind(weak, &SheetsPresenter::close_sheet));
  QObject::connect(a, &AddData::run, a, bind(weak, &SheetsPresenter::add_run));
  QObject::connect(g.find<App>(), &App::library_changed, g.find<App>(), bind(weak, &SheetsPresenter::library_changed));
  // A chooser set beforehand stays in place; the desktop panel is only the default.
  if (!choose_files) choose_files = add_view::open_panel;
}

Sheet::Add add_view::offered(const std::optional<fs::path>& folder, std::span<const Recording> recordings,
                             const moment::Local& now) {
  Sheet::Add add;
  // Without a folder the list stays empty and no access problem is set; show_add reports that case
  // through memos_available.
  if (folder) {
    auto listed = voice_memos::list(*folder);
    if (!listed) {
      add.access = listed.error();
    } else {
      voice_memos::Known known(recordings);
      for (auto& m : *listed)
        if (!known.holds(m)) add.memos.push_back(std::move(m));
    }
  }
  // Runs after the known memos are filtered out, so the tick goes to the newest memo still on
  // offer.
  add.picked = picked_first(add.memos, now.date.year, now.date.month, now.date.day);
  return add;
}

QVariantList add_view::rows(const Sheet::Add& add, std::uint64_t min_minutes, int year) {
  std::size_t n = add.memos.size();
  std::size_t shown = add.showing_all ? n : std::min<std::size_t>(n, 5);
  QVariantList rows;
  for (std::size_t i = 0; i < shown; ++i) {
    const VoiceMemo& m = add.memos[i];
    MemoRow r;
    r.detail = q(voice_memos::detail(m, min_minutes));
    r.when = q(voice_memos::when(m.recorded, year));
    r.local = m.local;
    r.picked = add.picked.contains(m.path);
    rows.push_back(QVariant::fromValue(r));
  }
  return rows;
}

void SheetsPresenter::open_add() {
  Sheet::Add add;
  {
    auto v = c.view.read();
    // The recordings are passed as a span into the view, so the read guard has to last until
    // offered() returns.
    add = add_view::offered(voice_memos::folder(), v->recordings, moment::now());
  }
  c.view.write()->screens.sheet = Sheet{std::move(add)};
  c.show();
}

// Must be called only while the open sheet is an Add: the optional is not checked, and std::get
// throws for another kind of sheet.
void SheetsPresenter::show_add(const presenters::State& s, Globals& g) {
  const auto& add = std::get<Sheet::Add>(s.view.screens.sheet->value);
  std::size_t n = add.memos.size();
  QVariantList rows = add_view::rows(add, s.view.prefs.min_minutes, moment::now().date.year);
  AddData* a = g.find<AddData>();
  PUT(a, memos_available, voice_memos::folder().has_value());
  PUT(a, access, !add.access ? 0 : *add.access == MemosProblem::Unreadable ? 1 : 2);
  // A fresh list at each redraw, as the sheet expects.
  a->memos->set(std::move(rows));
  PUT(a, show_all_label, q(add_view::show_all_label(n, add.showing_all)));
  PUT(a, showing_all, add.showing_all);
  PUT(a, run_label, q(add_view::process_text(add.picked.size())));
  PUT(a, can_run, !add.picked.empty());
}

void SheetsPresenter::add_toggle(int row) {
  {
    auto v = c.view.write();
    auto* add = v->screens.sheet ? std::get_if<Sheet::Add>(&v->screens.sheet->value) : nullptr;
    // The row number comes from the screen, so it is checked against the stored list. A memo that
    // is not local cannot be ticked.
    if (add && row >= 0 && std::size_t(row) < add->memos.size() && add->memos[row].local) {
      const fs::path& p = add->memos[row].path;
      // erase returns how many entries it removed: 0 means the path was not ticked, so it is
      // added.
      if (!add->picked.erase(p)) add->picked.insert(p);
    }
  }
  c.show();
}

void SheetsPresenter::add_show_all() {
  {
    auto v = c.view.write();
    if (auto* add = v->screens.sheet ? std::get_if<Sheet::Add>(&v->screens.sheet->value) : nullptr)
      add->showing_all = true;
  }
  c.show();
}

void SheetsPresenter::add_choose_file() {
  Controller::Files files;
  // Names are filtered again here, whatever the chooser returned. These files carry no duration,
  // unlike ticked memos, and if none is left the sheet stays open.
  for (const auto& path : choose_files ? choose_files() : std::vector<std::string>{})
    if (add_view::is_audio(path)) files.push_back({path, std::nullopt});
  if (!files.empty()) add_files(files);
}

void SheetsPresenter::add_run() {
  Controller::Files files;
  {
    auto v = c.view.read();
    auto* add = v->screens.sheet ? std::get_if<Sheet::Add>(&v->screens.sheet->value) : nullptr;
    if (!add) return;
    // Walks the list backwards, so the oldest ticked memo goes in line first.
    for (auto it = add->memos.rbegin(); it != add->memos.rend(); ++it)
      if (add->picked.contains(it->path)) files.push_back({it->path, it->duration});
  }
  add_files(files);
}

void SheetsPresenter::add_files(const Controller::Files& files) {
  c.view.write()->screens.sheet.reset();
  // Snapshot mode as start-up decided it: an empty KAVRO_SNAPSHOT is not
  // snapshot mode and must not drop the user's files. A file that cannot be
  // added is reported on the error stream by the queue.
  if (!files.empty() && !c.snapshot) (void)c.enqueue(files);
  c.show();
}

void SheetsPresenter::library_changed() {
  // Loaded before the write guard is taken, so the view is held only for the swap and for settling
  // the selection on the new list.
  auto fresh = view::load(c.library, c.snapshot);
  {
    auto v = c.view.write();
    v->recordings = std::move(fresh);
    v->settle_selection();
  }
  c.show();
}
