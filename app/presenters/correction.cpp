/*
 * Runs one correction from the opened panel to the stored file and back again. The correction
 * being edited lives in c.note, not in the presenter: open puts it there, the CorrectionData
 * signals change it through edit, and show_panel works out the fields from it after each change.
 * replace takes it out and hands it to correct, which rewrites the recording's corrections,
 * renders the transcript and leaves a LastCorrection in c.note for undo to take.
 */
#include "app/presenters/correction.h"

#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/remember.h"
#include "app/model/word_fixes.h"
#include "app/presenters/edits.h"

namespace {

// Any code other than 0 or 1 gives no kind, and correct then stores the correction without
// touching the dictionary.
std::optional<corrections::Kind> kind_of(int code) {
  if (code == 0) return corrections::Kind::Person;
  if (code == 1) return corrections::Kind::Term;
  return std::nullopt;
}

// corrections.json read (never taken as empty when it does not read),
// changed and written back.
Result<> rewrite_corrections(const std::filesystem::path& folder,
                             const std::function<std::vector<Correction>(const std::vector<Correction>&)>& change) {
  Result<std::vector<Correction>> list = corrections::load(folder);
  if (!list) return std::move(list).error();
  return corrections::write(folder, change(*list));
}

}  // namespace

Result<> CorrectionPresenter::connect(Globals& g) {
  auto me = self(this);
  using presenters::bind;
  Note* n = g.find<Note>();
  QObject::connect(n, &Note::undo_correction, n, bind(me, &CorrectionPresenter::undo));
  // The slot holds only a weak reference, so a signal that arrives after the presenter is gone
  // does nothing.
  QObject::connect(n, &Note::correct, n, [me](const QString& kind, QString key) {
    if (auto p = me.lock()) {
      // A key may come with its six-character prefix: "check:abc" is opened as "abc", while a key
      // without the prefix passes unchanged.
      if (key.startsWith(QStringLiteral("check:"))) key = key.mid(6);
      p->open(kind.toStdString(), key.toStdString());
    }
  });

  CorrectionData* d = g.find<CorrectionData>();
  // Turns a small change of the Correcting state into a slot. The argument pack lets the same
  // wrapper serve signals that carry a string and toggle_remember, whose change takes nothing
  // beyond the state.
  auto edit = [me](auto change) {
    return [me, change](auto... args) {
      if (auto p = me.lock()) p->edit([&](correcting::Correcting& c) { change(c, args...); });
    };
  };
  QObject::connect(d, &CorrectionData::pick_word, d,
                   edit([](correcting::Correcting& c, const QString& w) { c.from = w.toStdString(); }));
  QObject::connect(d, &CorrectionData::from_edited, d,
                   edit([](correcting::Correcting& c, const QString& w) { c.from = w.toStdString(); }));
  QObject::connect(d, &CorrectionData::to_edited, d,
                   edit([](correcting::Correcting& c, const QString& w) { c.to = w.toStdString(); }));
  // The kind is held as a flag: "term" sets it, and any other text clears it.
  QObject::connect(d, &CorrectionData::pick_kind, d,
                   edit([](correcting::Correcting& c, const QString& k) { c.kind = k == QStringLiteral("term"); }));
  QObject::connect(d, &CorrectionData::toggle_remember, d,
                   edit([](correcting::Correcting& c) { c.remember = !c.remember; }));
  QObject::connect(d, &CorrectionData::replace, d, bind(me, &CorrectionPresenter::replace));
  return {};
}

void CorrectionPresenter::open(const std::string& kind, const std::string& key,
                               std::optional<std::pair<std::string, std::string>> initial) {
  // selected hands back a copy, so no guard on c.view is held while c.note is locked below.
  // Without a loaded selection the panel stays as it is.
  std::optional<Recording> r = edits::selected(c);
  if (!r) return;
  {
    auto n = c.note.write();
    n->correcting = correcting::open(*r, n->vocabulary, kind, key, std::move(initial));
  }
  // A warning that is not found leaves no correction, and an empty panel.
  if (!c.note.read()->correcting) {
    CorrectionData* d = globals().find<CorrectionData>();
    PUT(d, can_replace, false);
    PUT(d, from, QString());
    PUT(d, to, QString());
    PUT(d, hint, QString());
    PUT(d, hint_icon, QString());
    PUT(d, words, QVariantList());
    PUT(d, words_height, 0.0);
    return;
  }
  show_panel();
}

void CorrectionPresenter::show_panel() {
  // A copy, so that the guard on c.note ends before c.view is read.
  std::optional<correcting::Correcting> corr = c.note.read()->correcting;
  if (!corr) return;
  correcting::Panel p;
  {
    auto v = c.view.read();
    // The recording is looked up again by id at each refresh, since the list may have changed
    // after the panel opened. The pointer is good only under this guard, which is why the panel is
    // worked out inside the block.
    const Recording* r = v->find(corr->id);
    if (!r) return;
    p = correcting::panel(*corr, *r, v->screens.dictionary.entries);
  }
  CorrectionData* d = globals().find<CorrectionData>();
  QVariantList words;
  for (const auto& w : p.words) {
    Placed row{.text = q(w.text), .x = w.x, .y = w.y, .width = w.width, .height = w.height, .kind = int(w.kind)};
    words.push_back(QVariant::fromValue(row));
  }
  PUT(d, words, words);
  PUT(d, words_height, double(p.words_height));
  // The fields show the logic's words: what the user typed comes back
  // unchanged, and a new correction's words replace an earlier one's.
  PUT(d, from, q(p.from));
  PUT(d, to, q(p.to));
  PUT(d, hint, q(p.hint));
  PUT(d, hint_icon, q(p.hint_icon));
  PUT(d, can_remember, p.can_remember);
  PUT(d, remember, p.remember);
  PUT(d, remember_text, q(p.remember_text));
  PUT(d, new_entry, p.new_entry);
  PUT(d, kind, q(p.kind));
  PUT(d, can_replace, p.can_replace);
}

void CorrectionPresenter::edit(const std::function<void(correcting::Correcting&)>& change) {
  {
    // The block ends the write guard before show_panel, which reads c.note itself.
    auto n = c.note.write();
    if (!n->correcting) return;
    change(*n->correcting);
  }
  show_panel();
}

void CorrectionPresenter::replace() {
  // Taking the correction out and clearing it is one step under one guard, so a second Replace
  // finds nothing and returns.
  std::optional<correcting::Correcting> corr = std::exchange(c.note.write()->correcting, std::nullopt);
  if (!corr) return;
  std::optional<correcting::Replacement> rep;
  {
    auto v = c.view.read();
    rep = correcting::replacement(*corr, v->screens.dictionary.entries);
  }
  // The order of the tests matters: correct has to report success before the warning is marked as
  // checked, so a correction that could not be saved leaves its warning open.
  if (rep && correct(rep->id, rep->from, rep->to, rep->code) && rep->warning)
    edits::set_checked(c, rep->id, rep->warning->first, rep->warning->second, true);
  c.show();
}

bool CorrectionPresenter::correct(const std::string& id, const std::string& wrong, const std::string& right, int code) {
  std::filesystem::path folder;
  std::size_t count = 0;
  {
    auto v = c.view.read();
    const Recording* r = v->find(id);
    if (!r) return false;
    folder = r->folder;
    // Counted before the render below reloads the recording with its new text. An empty wrong text
    // skips the search and leaves the count at 0.
    if (!wrong.empty()) count = corrections::occurrences(*r, wrong);
  }
  Result<> written = rewrite_corrections(
      folder, [&](const std::vector<Correction>& list) { return corrections::with(list, wrong, right); });
  // Leaving here keeps the earlier last_correction in place, since it is replaced only once the
  // new correction is on disk.
  if (!written) {
    edits::fail(c, fmt::format("Could not save the correction: {:#}", written.error()));
    return false;
  }
  edits::render(c, {id});
  c.note.write()->last_correction = LastCorrection{id, Correction{wrong, right}, count};
  if (std::optional<corrections::Kind> kind = kind_of(code)) {
    std::optional<dictionary::Entry> entry;
    {
      auto v = c.view.write();
      entry = corrections::remembered(v->screens.dictionary.entries, wrong, right, *kind);
    }
    // The result is not looked at: the correction is already stored by now, so a dictionary that
    // cannot be saved is reported by save_dictionary while correct still returns true.
    if (entry) edits::save_dictionary(c, *entry);
  }
  return true;
}

void CorrectionPresenter::undo() {
  // Taken out as it is read, so each correction can be undone once. A dictionary entry that was
  // remembered with it stays.
  std::optional<LastCorrection> last = std::exchange(c.note.write()->last_correction, std::nullopt);
  if (!last) return;
  std::optional<std::filesystem::path> folder;
  {
    auto v = c.view.read();
    // The folder is copied because the recording's pointer ends with the guard; when the recording
    // is no longer loaded, no corrections file is touched.
    if (const Recording* r = v->find(last->id)) folder = r->folder;
  }
  if (folder) {
    Result<> written = rewrite_corrections(
        *folder, [&](const std::vector<Correction>& list) { return corrections::without(list, last->correction); });
    if (!written) edits::fail(c, fmt::format("Could not save the correction: {:#}", written.error()));
  }
  edits::render(c, {last->id});
  c.show();
}
