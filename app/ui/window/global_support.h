// What every interface global shares: the list model that carries rows to
// the screens (RowList, in the foundation), the row records themselves, and
// put(), which writes one member and announces it only when the value changed.
#pragma once

#include <type_traits>
#include <utility>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "app/ui/foundation/row_list.h"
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

