// A presenter fills one screen group's globals from the Controller's state
// and binds that group's intents. It is registered for the window whose
// globals it fills (presenters::Window); the Controller owns each window's
// presenters and refreshes them in the order they were registered (the main
// window's: all.cpp).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <QString>
#include <QVariant>

#include "app/presenters/menu_table.h"
#include "app/util.h"
#include "app/window.h"
#include "core/error.h"

class Controller;
struct NoteView;
struct Updater;
struct CallsState;
struct Importers;
namespace view {
struct State;
}
namespace library {
struct Counts;
}

namespace presenters {

// What the presenters show from, read once for one refresh.
struct State {
  // counts, when given, are the loaded recordings' counts made before.
  State(const view::State& v, const NoteView& n, const Updater& u, const CallsState& k, const Importers& i,
        std::shared_ptr<const library::Counts> counts = nullptr)
      : view(v), note(n), updater(u), calls(k), importers(i), counts_(std::move(counts)) {}

  const view::State& view;
  const NoteView& note;
  const Updater& updater;
  const CallsState& calls;
  const Importers& importers;

  // The sidebar's counts of the loaded recordings, made on first use.
  const library::Counts& counts() const;
  // The counts if they were made or given, else none.
  const std::shared_ptr<const library::Counts>& counts_made() const { return counts_; }

 private:
  mutable std::shared_ptr<const library::Counts> counts_;
};

class Window;

class Presenter {
 public:
  explicit Presenter(Controller& c) : c(c) {}
  virtual ~Presenter() = default;
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Brings the group's own state up to date before a refresh (what it
  // builds from the Controller's state); called with nothing borrowed.
  virtual void settle() {}
  // Fills the group's globals; writes only members whose value differs.
  virtual void show(const State& state, Globals& g) = 0;
  // Binds the group's intents and registers its menu ids (menus()); called
  // once, before the first refresh. Fails when a global the group needs is
  // missing (see global()) or a menu id is taken.
  virtual Result<> connect(Globals&) { return {}; }

  // The globals of the window the presenter is registered for.
  Globals& globals() const { return *window_; }

 protected:
  // A handle to this presenter that is empty once the Controller is gone.
  template <class Self>
  std::weak_ptr<Self> self(Self* me) const;

  // Where connect() registers the group's menu ids.
  menus::Registry& menus() const { return *menus_; }

  Controller& c;

 private:
  friend class Window;
  Globals* window_ = nullptr;
  menus::Registry* menus_ = nullptr;
};

// One window's presenters, in the order its refresh fills them, and the
// window's globals they fill. The main window's and any other window's are
// registered the same way; each is refreshed only by its own refresh.
class Window {
 public:
  explicit Window(Globals g) : g_(g) {}
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Registers the presenter for this window, after those before it.
  template <class P>
  P& add(std::unique_ptr<P> p) {
    P& added = *p;
    p->window_ = &g_;
    list_.push_back(std::move(p));
    return added;
  }
  // Binds every presenter's intents in order, their menu ids going to
  // menus; the first failure.
  Result<> connect(menus::Registry& menus);
  // Brings each presenter's own state up to date, then fills the globals.
  void settle();
  void show(const State& s);

  Globals& globals() { return g_; }
  const std::vector<std::unique_ptr<Presenter>>& presenters() const { return list_; }

 private:
  Globals g_;
  std::vector<std::unique_ptr<Presenter>> list_;
};

// The window's global of the type, or an error naming it.
template <class T>
Result<T*> global(const Globals& g) {
  if (T* found = g.find<T>()) return found;
  return Error::msg("no interface global {} in the window's engine", T::staticMetaObject.className());
}

// How a handler's argument arrives from a signal (Qt type) and becomes the
// parameter's type. Texts come as QString; an empty text is no value for an
// optional parameter.
template <class T>
struct Arg {
  using Qt = T;
  static T from(T v) { return v; }
};
template <>
struct Arg<std::string> {
  using Qt = const QString&;
  static std::string from(const QString& s) { return s.toStdString(); }
};
template <>
struct Arg<std::string_view> {
  using Qt = const QString&;
  static std::string from(const QString& s) { return s.toStdString(); }
};
template <>
struct Arg<std::optional<std::string>> {
  using Qt = const QString&;
  static std::optional<std::string> from(const QString& s) {
    return s.isEmpty() ? std::nullopt : std::optional<std::string>(s.toStdString());
  }
};
template <>
struct Arg<QString> {
  using Qt = const QString&;
  static const QString& from(const QString& s) { return s; }
};
template <>
struct Arg<QVariant> {
  using Qt = const QVariant&;
  static const QVariant& from(const QVariant& v) { return v; }
};

template <class P>
using Param = Arg<std::remove_cvref_t<P>>;

// A signal handler that calls fn on the object while it lives, converting
// the signal's arguments to fn's parameters; nothing once it is gone.
template <class T, class... P>
auto bind(std::weak_ptr<T> weak, void (T::*fn)(P...)) {
  return [weak = std::move(weak), fn](typename Param<P>::Qt... args) {
    if (auto t = weak.lock()) ((*t).*fn)(Param<P>::from(args)...);
  };
}

// The same for a function that takes the object first.
template <class T, class... P>
auto bind(std::weak_ptr<T> weak, void (*fn)(T&, P...)) {
  return [weak = std::move(weak), fn](typename Param<P>::Qt... args) {
    if (auto t = weak.lock()) fn(*t, Param<P>::from(args)...);
  };
}

}  // namespace presenters
