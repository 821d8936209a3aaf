// The speech models as the set-up screen shows them. The store and its
// download are in app/model/model_store.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/model/model_store.h"
#include "app/ui/window/rows.h"

namespace models_view {

// The line under the rows: the time left or what happened; a failure that
// only files placed by hand can end (by_hand) promises no resume.
std::string explanation(models::State state, bool estimated, bool forced, double seconds_left, bool by_hand = false);

// Whether a missing file has no known digest, so it is never downloaded
// and only placing it by hand gets the store ready.
bool by_hand(const ModelStore& store);

// The banner of a failed download: the store's sentence, then, when files
// must be placed by hand, where and how.
std::string failure(const ModelStore& store);

// The seconds left at `now`, once more than 3 s passed and bytes came in.
std::optional<double> seconds_left(const ModelStore& store, ModelStore::Clock::time_point now);

// One model's row; made-up progress while the store is forced.
ModelRow row(const ModelStore& store, std::string_view key, std::string_view name, std::string_view separator);

// The system locale's decimal separator.
std::string separator();

}  // namespace models_view
