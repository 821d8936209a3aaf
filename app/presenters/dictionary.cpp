/*
 * Shows the DictionaryScreen held in c.view and turns the screen's signals into changes of it.
 * Data runs one way: a signal reaches a method here, the method alters the state through change or
 * write, and the refresh that follows calls show, which copies the state into DictionaryData.
 * write is for the actions that can fail and also reloads the note's vocabulary. Typing in the
 * search field takes a shorter path that refreshes this presenter alone and reuses the flagged
 * words gathered before.
 */
#include "app/presenters/dictionary.h"

#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/dictionary_screen.h"
#include "app/model/flagged.h"
#include "app/presenters/edits.h"
#include "app/ui/window/dictionary_data.h"

namespace {

DictRow row_of(const dictionary::ListRow& r) {
  return DictRow{.key = q(r.key),
                 .label = q(r.label),
                 .count = r.count,
                 .header = r.header,
                 .has_problem = r.has_problem,
                 .flagged = r.flagged};
}

FlaggedWord row_of(const dictionary::FlaggedWord& w) {
  return FlaggedWord{.guess = q(w.guess),
                     .heard = q(w.heard),
                     .recording = q(w.recording),
                     .context = q(w.context),
                     .time_text = q(w.time_text),
                     .title = q(w.title),
                     .start = w.start,
                     .end = w.end};
}

// Identifies a flagged word by its recording and the heard text. The null character between them
// keeps pairs apart that would otherwise join to the same string: "ab" with "c" and "a" with "bc"
// both give "abc" without it.
QString flagged_key(const QVariant& v) {
  auto w = v.value<FlaggedWord>();
  return w.recording + QChar(0) + w.heard;
}

QVariantList texts(const std::vector<std::string>& list) {
  QVariantList out;
  out.reserve(qsizetype(list.size()));
  for (const auto& s : list) out.push_back(q(s));
  return out;
}

}  // namespace

void DictionaryPresenter::show(const presenters::State& s, Globals& g) {
  const view::State& v = s.view;
  // While another screen is chosen nothing is copied, and shown_at_ is not moved either, so the
  // changes made in the meantime count when the dictionary comes back.
  if (v.sidebar.kind != library::Sidebar::Dictionary) return;
  const DictionaryScreen& d = v.screens.dictionary;
  DictionaryData* data = g.find<DictionaryData>();
  PUT(data, unread, d.error ? q(dictionary::unread_notice(*d.error)) : QString());
  // An empty dictionary would flag every known name: nothing is gathered.
  if (!d.error) show_flagged(s, g);
  // Has to follow show_flagged, which sets the flagged_count_ used for these rows.
  auto rows = dictionary::list_rows(d.entries, d.search, flagged_count_);
  QVariantList list;
  list.reserve(qsizetype(rows.size()));
  for (const auto& r : rows) list.push_back(QVariant::fromValue(row_of(r)));
  data->rows->update(std::move(list), "key");
  PUT(data, rows_height, dictionary::rows_height(rows));
  // The selection travels as text: a picked 3 becomes "3", and with nothing picked it is
  // "flagged".
  PUT(data, selected, d.picked ? q(std::to_string(*d.picked)) : QStringLiteral("flagged"));
  PUT(data, can_undo, d.entries.can_undo());
  PUT(data, search, q(d.search));
  PUT(data, list_width, v.prefs.dictionary_list_width);

  // Set before the early return, so closing the editor is shown even though its other fields keep
  // their last values.
  PUT(data, editing, d.edit_copy.has_value());
  if (!d.edit_copy) return;
  const dictionary::Entry& copy = *d.edit_copy;
  auto [head, tail] = dictionary::wavy(dictionary::editor_title(copy, d.is_new));
  PUT(data, title_head, q(head));
  PUT(data, title_tail, q(tail));
  PUT(data, is_new, d.is_new);
  PUT(data, kind, copy.is_term ? int(EntryKind::Term) : int(EntryKind::Person));
  PUT(data, me, copy.me);
  PUT(data, name, q(copy.name));
  PUT(data, full_name, q(copy.full_name));
  PUT(data, notes, q(copy.notes));
  PUT(data, heard_as, texts(copy.heard_as));
  PUT(data, heard_as_in_context, texts(copy.heard_as_in_context));
  PUT(data, changed, dictionary::changed(d.entries, copy, d.is_new));
  PUT(data, can_save, dictionary::can_save(d.entries, copy, d.is_new));
  // While the file did not read, nothing is written and the banner says why.
  PUT(data, problem, q(d.error ? *d.error : dictionary::problem_for(d.entries, d.edit_copy)));
}

// The flagged words come from the loaded recordings; after a search
// keystroke and nothing else they stand as they are.
void DictionaryPresenter::show_flagged(const presenters::State& s, Globals& g) {
  const unsigned long long now = c.view.changes();
  // Both tests are needed. Say the last refresh saw count 10 and one keystroke made it 11:
  // searched_at_ is 11 and 10 + 1 is 11, so the words are kept. If another change came before the
  // keystroke, the count is 12 and 10 + 1 no longer matches, so they are gathered again. The first
  // refresh has no shown_at_ and gathers too. This relies on one write of the view adding one to
  // the count.
  const bool keystroke_only = searched_at_ == now && shown_at_ && *shown_at_ + 1 == now;
  // Moved forward even when the gathering is skipped; otherwise the second keystroke in a row
  // would look like two changes and gather everything again.
  shown_at_ = now;
  if (keystroke_only) return;
  const DictionaryScreen& d = s.view.screens.dictionary;
  auto flagged = dictionary::gather_flagged(s.view.recordings, d.entries, dictionary::ignored_terms(d.library));
  QVariantList list;
  list.reserve(qsizetype(flagged.size()));
  for (const auto& f : flagged) list.push_back(QVariant::fromValue(row_of(dictionary::flagged_word(f))));
  g.find<DictionaryData>()->flagged->update(std::move(list), flagged_key);
  // Kept as a member because a refresh after a keystroke skips this line and still needs the
  // number for the list.
  flagged_count_ = flagged.size();
}

Result<> DictionaryPresenter::connect(Globals& g) {
  DictionaryData* d = TRY(presenters::global<DictionaryData>(g));
  // The connections below name d as their context object, so Qt drops them when d is destroyed,
  // and the methods are bound through a weak reference.
  auto weak = self(this);
  using presenters::bind;
  using P = DictionaryPresenter;
  QObject::connect(d, &DictionaryData::add, d, bind(weak, &P::add));
  QObject::connect(d, &DictionaryData::add_as_term, d, bind(weak, &P::add_as_term));
  QObject::connect(d, &DictionaryData::add_spelling, d, bind(weak, &P::add_spelling));
  QObject::connect(d, &DictionaryData::cancel, d, bind(weak, &P::cancel));
  QObject::connect(d, &DictionaryData::delete_entry, d, bind(weak, &P::delete_entry));
  QObject::connect(d, &DictionaryData::edit, d, bind(weak, &P::edit));
  QObject::connect(d, &DictionaryData::ignore, d, bind(weak, &P::ignore));
  QObject::connect(d, &DictionaryData::pick, d, bind(weak, &P::pick));
  QObject::connect(d, &DictionaryData::remove_spelling, d, bind(weak, &P::remove_spelling));
  QObject::connect(d, &DictionaryData::revert, d, bind(weak, &P::revert));
  QObject::connect(d, &DictionaryData::save, d, bind(weak, &P::save));
  QObject::connect(d, &DictionaryData::search_edited, d, bind(weak, &P::search_edited));
  QObject::connect(d, &DictionaryData::set_kind, d, bind(weak, &P::set_kind));
  QObject::connect(d, &DictionaryData::toggle_me, d, bind(weak, &P::toggle_me));
  QObject::connect(d, &DictionaryData::undo, d, bind(weak, &P::undo));
  return {};
}

// f runs while the view is locked for writing, so it should work on the screen it is given and not
// lock c.view again. The guard ends before c.show, which has the new state to read.
template <class F>
void DictionaryPresenter::change(F&& f) {
  {
    auto v = c.view.write();
    f(v->screens.dictionary);
  }
  c.show();
}

template <class F>
void DictionaryPresenter::write(F&& f) {
  // f returns the error text, or nothing on success. It is carried out of the block so that the
  // message, or the reload of the vocabulary, comes after the view's guard has ended. The refresh
  // follows in both cases.
  std::optional<std::string> failed;
  {
    auto v = c.view.write();
    failed = f(v->screens.dictionary);
  }
  if (failed)
    edits::fail(c, fmt::format("Could not save the dictionary: {}", *failed));
  else
    edits::reload_vocabulary(c);
  c.show();
}

void DictionaryPresenter::pick(const std::string& key) {
  change([&](DictionaryScreen& d) { d.pick(key); });
}
void DictionaryPresenter::add(const std::string& kind) {
  change([&](DictionaryScreen& d) { d.add(kind); });
}
void DictionaryPresenter::add_as_term(const std::string& word) {
  change([&](DictionaryScreen& d) { d.add_as_term(word); });
}
void DictionaryPresenter::edit(const std::string& field, const std::string& value) {
  change([&](DictionaryScreen& d) { d.edit(field, value); });
}
void DictionaryPresenter::add_spelling(const std::string& mode, const std::string& spelling) {
  change([&](DictionaryScreen& d) { d.add_spelling(mode, spelling); });
}
void DictionaryPresenter::remove_spelling(const std::string& mode, const std::string& spelling) {
  change([&](DictionaryScreen& d) { d.remove_spelling(mode, spelling); });
}
void DictionaryPresenter::set_kind(int kind) {
  change([&](DictionaryScreen& d) { d.set_kind(kind); });
}
void DictionaryPresenter::toggle_me() {
  change([](DictionaryScreen& d) { d.toggle_me(); });
}
void DictionaryPresenter::revert() {
  change([](DictionaryScreen& d) { d.revert(); });
}
void DictionaryPresenter::cancel() {
  change([](DictionaryScreen& d) { d.close(); });
}

// A keystroke refreshes this screen alone.
void DictionaryPresenter::search_edited(const std::string& text) {
  {
    auto v = c.view.write();
    v->screens.dictionary.search = text;
  }
  // Read after the block, so that the count includes the write just made; show_flagged compares it
  // with the count it finds.
  searched_at_ = c.view.changes();
  c.show_only<DictionaryPresenter>();
}

void DictionaryPresenter::save() {
  write([](DictionaryScreen& d) { return d.save(); });
}
void DictionaryPresenter::delete_entry() {
  write([](DictionaryScreen& d) { return d.remove(); });
}
void DictionaryPresenter::undo() {
  write([](DictionaryScreen& d) { return d.undo(); });
}

void DictionaryPresenter::ignore(const std::string& word) {
  // Copied out first, so the view is not locked while the ignored word is saved.
  std::filesystem::path library = c.view.read()->screens.dictionary.library;
  if (auto done = dictionary::ignore_term(library, word); !done)
    edits::fail(c, fmt::format("Could not save: {:#}", done.error()));
  else
    edits::reload_vocabulary(c);
  // This refresh gathers the flagged words again even when the view's count has not moved since a
  // search: with shown_at_, searched_at_ and the count all at 11, 11 + 1 is not 11. The word just
  // ignored can therefore drop out at once.
  c.show();
}
