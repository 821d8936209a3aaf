/*
 * Runs the sheet that puts recordings in line. open stores the offered memos in the view's state
 * as a Sheet::Add; the handlers change that state under a write guard, release it and ask for a
 * redraw, in which show copies it into AddData. The sheet may open before the memos' database is
 * read, and a timer then polls until the list can be made again. toggle, show_all, run and the
 * timer look the sheet up afresh, as it may have closed or given way to another. choose_file and
 * run both end in add_files, which closes the sheet before queueing.
 */
#include "app/presenters/add.h"

#include <algorithm>
#include <span>

#include <QFileDialog>

#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/add_sheet.h"
#include "app/model/drags.h"
#include "app/presenters/drags.h"
#include "app/ui/window/kinds.h"
#include "core/moment.h"

namespace fs = std::filesystem;

Result<> AddPresenter::connect(Globals& g) {
  auto weak = self(this);
  using presenters::bind;
  AddData* a = g.find<AddData>();
  QObject::connect(a, &AddData::toggle, a, bind(weak, &AddPresenter::toggle));
  QObject::connect(a, &AddData::show_all, a, bind(weak, &AddPresenter::show_all));
  QObject::connect(a, &AddData::choose_file, a, bind(weak, &AddPresenter::choose_file));
  QObject::connect(a, &AddData::cancel, a, bind(std::weak_ptr<SheetPresenter>(weak), &SheetPresenter::close));
  QObject::connect(a, &AddData::run, a, bind(weak, &AddPresenter::run));
  QObject::connect(g.find<App>(), &App::add_recording, g.find<App>(), bind(weak, &AddPresenter::open));
  // Files dropped on the window while the sheet is open go in line through
  // the window's drop, and the sheet closes.
  Drags* d = g.find<Drags>();
  QObject::connect(d, &Drags::files_dropped, d, bind(weak, &AddPresenter::dropped));
  // A chooser set before connect is kept; the desktop's panel is only the default.
  if (!choose_files) choose_files = open_panel;
  database_.setInterval(50);
  QObject::connect(&database_, &QTimer::timeout, bind(weak, &AddPresenter::database_read));
  return {};
}

MemoRow AddPresenter::row(const VoiceMemo& m, const std::set<fs::path>& picked, std::uint64_t min_minutes, int year) {
  return MemoRow{.detail = q(voice_memos::detail(m, min_minutes)),
                 .when = q(voice_memos::when(m.recorded, year)),
                 .local = add_sheet::can_tick(m),
                 .picked = picked.contains(m.path)};
}

QVariantList AddPresenter::rows(const Sheet::Add& add, std::uint64_t min_minutes, int year) {
  std::size_t shown = add_sheet::shown(add);
  QVariantList rows;
  for (std::size_t i = 0; i < shown; ++i) rows.push_back(QVariant::fromValue(row(add.memos[i], add.picked, min_minutes, year)));
  return rows;
}

void AddPresenter::open() {
  Sheet::Add add;
  {
    // The view's guard comes before the queue's, here and in database_read. Code taking them in
    // the opposite order could deadlock with these.
    auto v = c.view.read();
    // The lengths and the database the heartbeat read already; the sheet
    // waits for neither, and is listed again once the database is in.
    auto q = c.queue.write();
    add = add_sheet::offered(voice_memos::folder(), v->recordings, moment::now(), &q->lengths, &q->database);
  }
  // The timeout arrives through the event loop, so it finds the sheet opened below. Without a
  // waiting sheet, database_read would stop the timer.
  if (add.waiting) database_.start();
  open_sheet(Sheet{std::move(add)});
}

void AddPresenter::database_read() {
  {
    auto v = c.view.write();
    auto* add = v->screens.sheet ? std::get_if<Sheet::Add>(&v->screens.sheet->value) : nullptr;
    // The sheet was closed, replaced or already completed, so there is nothing left to poll for.
    if (!add || !add->waiting) {
      database_.stop();
      return;
    }
    auto q = c.queue.write();
    // Returning without stopping the timer means trying again at the next timeout, 50 ms later;
    // the same holds for a list that is still waiting below.
    if (q->database.reading() && !q->database.take()) return;
    Sheet::Add again =
        add_sheet::offered(voice_memos::folder(), v->recordings, moment::now(), &q->lengths, &q->database);
    if (again.waiting) return;
    // The new list is merged into the open sheet. Assigning it over *add would lose the ticks made
    // while the database was being read.
    add_sheet::database_read(*add, std::move(again));
  }
  database_.stop();
  c.show_only<AddPresenter>();
}

void AddPresenter::show(const presenters::State& s, Globals& g) {
  const std::optional<Sheet>& sheet = s.view.screens.sheet;
  if (!sheet || !std::holds_alternative<Sheet::Add>(sheet->value)) return;
  const auto& add = std::get<Sheet::Add>(sheet->value);
  std::size_t n = add.memos.size();
  std::span<const VoiceMemo> listed(add.memos.data(), add_sheet::shown(add));
  // The shown memos and their keys are made again only when they change,
  // not at every tick.
  if (!shown_ || !std::ranges::equal(shown_->memos, listed)) {
    // A new Shown is made instead of changing the old one, because the row maker passed to
    // update_made shares ownership of the one it was given.
    auto made = std::make_shared<Shown>();
    made->memos.assign(listed.begin(), listed.end());
    for (const VoiceMemo& m : listed) made->keys.push_back(q(m.path.string()));
    shown_ = std::move(made);
  }
  AddData* a = g.find<AddData>();
  auto folder = voice_memos::folder();
  PUT(a, memos_available, folder.has_value());
  PUT(a, memos_folder, q(folder ? folder->string() : std::string()));
  // Empty means that the memos could be read and none were listed; a problem with access is
  // reported by the next value instead.
  PUT(a, memos_empty, !add.access && add.listed == 0);
  PUT(a, access, !add.access ? MemosAccess::Read
                 : *add.access == MemosProblem::Unreadable ? MemosAccess::Unreadable
                                                           : MemosAccess::Missing);
  // Row by row, keyed by the memo's file: a tick remakes only the rows a
  // view has read, and announces only the one that changed.
  a->memos->update_made(shown_->keys, [shown = shown_, picked = std::make_shared<const std::set<fs::path>>(add.picked),
                                       min = s.view.prefs.min_minutes, year = moment::now().date.year](int j) {
    // Rows can be made after show has returned, so the maker owns its copy of the ticks and shares
    // the memos, and keeps no reference to the state.
    return QVariant::fromValue(row(shown->memos[std::size_t(j)], *picked, min, year));
  });
  PUT(a, show_all_label, q(add_sheet::show_all_label(n, add.showing_all)));
  PUT(a, showing_all, add.showing_all);
  PUT(a, run_label, q(add_sheet::process_text(add.picked.size())));
  PUT(a, can_run, !add.picked.empty());
}

void AddPresenter::toggle(int row) {
  {
    auto v = c.view.write();
    auto* add = v->screens.sheet ? std::get_if<Sheet::Add>(&v->screens.sheet->value) : nullptr;
    // The row comes from the interface and may be out of date, so it is checked against the list.
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (add && row >= 0 && std::size_t(row) < add->memos.size() && add_sheet::can_tick(add->memos[row])) {
      const fs::path& p = add->memos[row].path;
      // erase returns how many paths it removed: 0 means the memo was not ticked, so it is ticked
      // now. p refers to the memo's own path and stays valid after the erase.
      if (!add->picked.erase(p)) add->picked.insert(p);
      add->ticked = true;
    }
  }
  // A tick changes the sheet alone.
  c.show_only<AddPresenter>();
}

void AddPresenter::show_all() {
  {
    auto v = c.view.write();
    if (auto* add = v->screens.sheet ? std::get_if<Sheet::Add>(&v->screens.sheet->value) : nullptr)
      add->showing_all = true;
  }
  c.show_only<AddPresenter>();
}

void AddPresenter::dropped(const QVariant& data) {
  // A drop without audio files leaves the sheet open.
  if (drags::audio(drags::paths_of(data)).empty()) return;
  {
    auto v = c.view.write();
    if (!v->screens.sheet || !std::holds_alternative<Sheet::Add>(v->screens.sheet->value)) return;
    v->screens.sheet.reset();
  }
  c.show();
}

void AddPresenter::choose_file() {
  Controller::Files files;
  for (const auto& path : choose_files ? choose_files() : std::vector<std::string>{})
    if (add_sheet::is_audio(path)) files.push_back({path, std::nullopt});
  // Cancelling the panel, or choosing only files that is_audio rejects, leaves the sheet open with
  // its ticks.
  if (!files.empty()) add_files(files);
}

void AddPresenter::run() {
  Controller::Files files;
  {
    auto v = c.view.read();
    auto* add = v->screens.sheet ? std::get_if<Sheet::Add>(&v->screens.sheet->value) : nullptr;
    if (!add) return;
    // Goes through the list backwards, so the files are queued in the reverse of the order shown:
    // with A, B and C listed and A and C ticked, C goes first, then A. The known duration goes
    // along; chosen files have none.
    for (auto it = add->memos.rbegin(); it != add->memos.rend(); ++it)
      if (add->picked.contains(it->path)) files.push_back({it->path, it->duration});
  }
  add_files(files);
}

void AddPresenter::add_files(const Controller::Files& files) {
  // The guard lives only for this statement, so enqueue, say and show run without it. The caller's
  // list is separate from the sheet and survives the reset.
  c.view.write()->screens.sheet.reset();
  // Snapshot mode as start-up decided it: an empty KAVRO_SNAPSHOT is not
  // snapshot mode and must not drop the user's files. A file that cannot be
  // added stays on screen as a toast.
  if (!files.empty() && !c.snapshot)
    if (auto queued = c.enqueue(files); !queued) c.say(fmt::format("{:#}", queued.error()));
  c.show();
}

std::vector<std::string> AddPresenter::open_panel() {
  QStringList patterns;
  for (const char* ext : {"qta", "m4a", "wav", "mp3", "aac", "caf", "aiff", "aif", "mp4", "mov", "m4v", "flac", "ogg",
                          "opus", "webm"})
    patterns << QString("*.%1").arg(ext);
  // The patterns join into one filter, "Audio (*.qta *.m4a … *.webm)". Cancelling gives an empty
  // list.
  QStringList chosen = QFileDialog::getOpenFileNames(
      nullptr, "Choose recordings to process. They stay where they are: kavro converts a copy.", QString(),
      QString("Audio (%1)").arg(patterns.join(' ')));
  std::vector<std::string> out;
  for (const QString& s : chosen) out.push_back(s.toStdString());
  return out;
}

