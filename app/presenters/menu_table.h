// The menus' choices by id: each presenter registers the ids it answers
// (whole ids, or a prefix for ids that carry a value), and the menu
// presenter only looks the chosen id up.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/error.h"

namespace menus {

// Where a choice comes from. The note menu's ids are "<menu>:<value>" as the
// note header sends them ("kind:memo", "folder:none", "calendar:none").
enum class Menu { App, Row, Note, Tray };

// One choice: the id as chosen and the recording it is for (the row menu's
// recording, the selection for the menu bar and the note menu, none for the
// tray).
struct Pick {
  std::string id;
  std::optional<std::string> recording;
};

using Handler = std::function<void(const Pick&)>;

struct Entry {
  enum Match { Whole, Prefix };
  std::string id;
  Handler run;
  Match match = Whole;
};

// What a presenter is handed to register its ids.
class Registry {
 public:
  // Adds the menu's entries; fails, adding none, when an id is taken.
  virtual Result<> add(Menu menu, std::vector<Entry> entries) = 0;

 protected:
  ~Registry() = default;
};

class Table final : public Registry {
 public:
  Result<> add(Menu menu, std::vector<Entry> entries) override;
  // Runs the id's handler (its whole id, else the longest prefix); false
  // when none answers it.
  bool pick(Menu menu, const Pick& pick) const;
  // The menu's registered ids (prefixes as registered), in order.
  std::vector<std::string> ids(Menu menu) const;
  // How many entries it holds; drop_from(n) forgets those added after the
  // first n (a window that failed to bind takes its presenters' back).
  std::size_t count() const { return rows_.size(); }
  void drop_from(std::size_t n);

 private:
  struct Row {
    Menu menu;
    Entry entry;
  };
  std::vector<Row> rows_;
};

// A handler that calls fn on the presenter while it lives: fn(T&), or
// fn(T&, recording) only when there is a recording, or fn(T&, pick).
template <class T, class F>
Handler on(std::weak_ptr<T> weak, F fn) {
  return [weak = std::move(weak), fn](const Pick& p) {
    auto t = weak.lock();
    if (!t) return;
    if constexpr (std::is_invocable_v<F, T&>) {
      std::invoke(fn, *t);
    } else if constexpr (std::is_invocable_v<F, T&, const std::string&>) {
      if (p.recording) std::invoke(fn, *t, *p.recording);
    } else {
      std::invoke(fn, *t, p);
    }
  };
}

}  // namespace menus
