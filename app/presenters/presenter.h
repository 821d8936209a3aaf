// A presenter fills one screen group's globals from the Controller's state
// and binds that group's intents. The Controller owns one of each (see
// all.cpp) and calls them in that order on every refresh.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <QString>
#include <QVariant>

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
  State(const view::State& v, const NoteView& n, const Updater& u, const CallsState& k, const Importers& i)
      : view(v), note(n), updater(u), calls(k), importers(i) {}

  const view::State& view;
  const NoteView& note;
  const Updater& updater;
  const CallsState& calls;
  const Importers& importers;

  // The sidebar's counts of the loaded recordings, made on first use.
  const library::Counts& counts() const;

 private:
  mutable std::shared_ptr<const library::Counts> counts_;
};

class Presenter {
 public:
  explicit Presenter(Controller& c) : c(c) {}
  virtual ~Presenter() = default;
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Fills the group's globals; writes only members whose value differs.
  virtual void show(const State& state, Globals& g) = 0;
  // Binds the group's intents; called once, before the first refresh. Fails
  // when a global the group needs is missing (see global()).
  virtual Result<> connect(Globals&) { return {}; }

 protected:
  // A handle to this presenter that is empty once the Controller is gone.
  template <class Self>
  std::weak_ptr<Self> self(Self* me) const;

  Controller& c;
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
