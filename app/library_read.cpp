#include "app/library_read.h"

#include <algorithm>
#include <utility>

#include <QLoggingCategory>
#include <fmt/format.h>

#include "app/controller.h"
#include "core/heap.h"

// Start-up milestones, off unless QT_LOGGING_RULES asks (the start-up benchmark does).
Q_LOGGING_CATEGORY(start_log, "kavro.start", QtWarningMsg)

namespace library_read {

Job<First> start(std::filesystem::path library, std::size_t count) {
  return Job<First>::start([library = std::move(library), count] {
    library::Split split = library::split_newest(library, count);
    First first;
    first.folders = split.folders;
    first.recordings = library::load(library, split.first, Recording::Pass::Head);
    first.later = std::move(split.later);
    return first;
  });
}

}  // namespace library_read

LibraryRead::LibraryRead(Controller& c) : c_(c) {
  poll_.setInterval(20);
  QObject::connect(&poll_, &QTimer::timeout, [this] { poll(); });
}

void LibraryRead::began(std::vector<std::filesystem::path> later, std::optional<std::string> picked) {
  unread_ = std::move(later);
  picked_at_start_ = std::move(picked);
  note_after_frame = true;
}

void LibraryRead::read_rest() {
  if (std::exchange(note_after_frame, false)) {
    c_.show();
    qCInfo(start_log, "the open note is made");
  }
  if (rest_) return;
  if (unread_.empty()) return read_texts();
  auto folders = std::make_shared<const std::vector<std::filesystem::path>>(std::move(unread_));
  unread_.clear();
  rest_ = Rest{folders, Job<std::vector<Recording>>::start([library = c_.library, folders] {
                 return library::load(library, *folders, Recording::Pass::Head);
               })};
  poll_.start();
}

void LibraryRead::poll() {
  if (rest_ && rest_->read.finished()) {
    take_rest();
    c_.show();
    read_texts();
  }
  if (texts_ && texts_->read.finished()) {
    wait_for_texts();
    c_.show();
  }
  if (!rest_ && !texts_) poll_.stop();
}

void LibraryRead::take_rest() {
  if (!rest_ && unread_.empty()) return;
  std::vector<Recording> later;
  if (rest_) {
    Rest done = std::move(*rest_);
    rest_.reset();
    done.read.wait();
    if (auto read = done.read.take()) {
      later = std::move(*read);
    } else {
      // The folders are read here instead.
      fmt::print(stderr, "Could not read the library's other folders: {:#}\n", read.error());
      later = library::load(c_.library, *done.folders, Recording::Pass::Head);
    }
  } else {
    later = library::load(c_.library, unread_, Recording::Pass::Head);
    unread_.clear();
  }
  {
    auto v = c_.view.write();
    library::merge(v->recordings, view::load(std::move(later), c_.snapshot));
    // A start's own pick is made again over the whole list.
    if (picked_at_start_ && v->selected == picked_at_start_) v->selected.reset();
    v->settle_selection();
  }
  picked_at_start_.reset();
  for (auto& then : std::exchange(when_read_, {})) QTimer::singleShot(0, c_.app->window(), std::move(then));
}

void LibraryRead::when_read(std::function<void()> then) {
  if (whole_read()) return then();
  when_read_.push_back(std::move(then));
}

void LibraryRead::read_texts() {
  if (texts_) return;
  auto wanted = std::make_shared<const library::TextsWanted>(library::texts_wanted(c_.library, c_.view.read()->recordings));
  if (wanted->recordings.empty()) return;
  texts_ = Texts{wanted, Job<std::vector<std::optional<recording::Text>>>::start(
                             [wanted] { return library::read_texts(*wanted); })};
  poll_.start();
}

void LibraryRead::wait_for_texts() {
  note_after_frame = false;
  if (rest_ || !unread_.empty()) {
    take_rest();
    read_texts();
  }
  if (!texts_) return;
  {
    Texts done = std::move(*texts_);
    texts_.reset();
    done.read.wait();
    auto read = done.read.take();
    // A second pass that failed leaves the texts to the files.
    if (read)
      library::take_texts(c_.view.write()->recordings, *done.wanted, std::move(*read));
    else
      fmt::print(stderr, "Could not read the recordings' texts: {:#}\n", read.error());
  }
  // The readers' heaps keep what their parses freed, in pages between the
  // texts kept: given back once what was read for them is gone too.
  heap::give_back();
}

void LibraryRead::hold_open_turns() {
  const unsigned long long now = c_.view.changes();
  std::optional<std::vector<std::string>> touched;
  std::optional<std::string> selected;
  {
    auto v = c_.view.read();
    selected = v->selected;
    if (held_at_) touched = c_.changed_since(*held_at_);
  }
  // What to look at: every recording, or only those changed in place, the
  // open one and the one open the last time.
  std::optional<std::vector<std::string>> ids;
  if (touched) {
    ids = std::move(*touched);
    if (selected) ids->push_back(*selected);
    if (held_for_ && held_for_ != selected) ids->push_back(*held_for_);
  }
  auto wrong = [&](const Recording& r) {
    if (!(selected && r.meta.id == *selected)) return r.from_folder && recording::holds_more(r);
    // Before the first frame the open note is held back: nothing to read yet.
    if (turns_unread == r.meta.id || note_after_frame) return false;
    return recording::left_out(r);
  };
  bool needed = false;
  {
    auto v = c_.view.read();
    if (ids) {
      for (const auto& id : *ids)
        if (const Recording* r = v->find(id); r && wrong(*r)) needed = true;
    } else {
      needed = std::any_of(v->recordings.begin(), v->recordings.end(), wrong);
    }
  }
  held_for_ = selected;
  held_at_ = now;
  if (!needed) return;
  {
    auto v = c_.view.write();
    auto settle = [&](Recording& r) {
      if (!wrong(r)) return;
      if (!(selected && r.meta.id == *selected)) {
        recording::leave_out(r);
      } else if (recording::hold(r)) {
        turns_unread.reset();
      } else {
        turns_unread = r.meta.id;
      }
    };
    if (ids) {
      for (const auto& id : *ids)
        if (Recording* r = v->find(id)) settle(*r);
    } else {
      for (Recording& r : v->recordings) settle(r);
    }
  }
  // Turns held or left out change nothing listed, counted or searched (the
  // list after a two-pass read equals a full read's).
  c_.noted();
  held_at_ = c_.view.changes();
}
