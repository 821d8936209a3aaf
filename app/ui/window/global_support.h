// What every interface global shares: the list model that carries rows to
// the screens (RowList, in the foundation), the row records themselves, put(),
// which writes one member and announces it only when the value changed, and
// the macros that declare a global's properties.
#pragma once

#include <type_traits>
#include <utility>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "app/ui/foundation/row_list.h"
#include "app/ui/window/kinds.h"
#include "app/ui/window/rows.h"

// Writes value into g->*member and emits the change signal, unless the member
// already holds it.
template <class G, class T, class V>
void put(G* g, T G::*member, void (G::*changed)(), V&& value) {
  if (g->*member == value) return;
  g->*member = std::forward<V>(value);
  emit(g->*changed)();
}

#define PUT(g, name, value) \
  put((g), &std::remove_pointer_t<decltype(g)>::name, &std::remove_pointer_t<decltype(g)>::name##_changed, (value))

// One property of a global per line. Each declares the member the logic writes
// (through PUT, which announces a change) and, but for a list, its change
// signal; the optional last arguments initialise the member. moc expands these
// macros, as it finds this header on the include path (were it not to, the
// change signals would have no bodies and the link would fail).
//
// GLOBAL_PROPERTY: read-only to QML; a screen reports what the user did
// through one of the global's signals instead.
#define GLOBAL_PROPERTY(T, name, ...)                       \
  Q_PROPERTY(T name READ read_##name NOTIFY name##_changed) \
 public:                                                    \
  T name{__VA_ARGS__};                                      \
  const T& read_##name() const { return name; }             \
  Q_SIGNAL void name##_changed();

// GLOBAL_WRITABLE: also written by a screen, for the few properties it owns:
// a two-way text field (DictionaryData name, full_name, notes and search;
// FolderData draft and prompt; SettingsData api_key and pocket_key), a request
// the screen resets once it has acted on it (Calls.mic_menu_requested, Note
// header_note and open_menu, SettingsData.wants_key_focus, FolderData
// name_focus_requested), and the View menu's list toggle
// (AppMenu.list_shown). tests/app/globals_test.cpp holds the same list.
#define GLOBAL_WRITABLE(T, name, ...)                     \
  Q_PROPERTY(T name MEMBER name NOTIFY name##_changed)    \
 public:                                                  \
  T name{__VA_ARGS__};                                    \
  Q_SIGNAL void name##_changed();

// GLOBAL_ROWS: a list of Row records, fixed for the global's life; the logic
// fills it through the RowList.
#define GLOBAL_ROWS(name, Row)                                         \
  Q_PROPERTY(RowList* name READ read_##name CONSTANT)                  \
 public:                                                               \
  RowList* const name = new RowList(&Row::staticMetaObject, this);     \
  RowList* read_##name() const { return name; }
