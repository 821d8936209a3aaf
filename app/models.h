// The speech models as the set-up screen shows them. The store and its
// download are in app/model/model_store.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/model/model_store.h"
#include "app/ui/window/rows.h"

namespace models_view {

// The line under the rows: the time left or what happened.
std::string explanation(models::State state, bool estimated, bool forced, double seconds_left);

// The seconds left at `now`, once more than 3 s passed and bytes came in.
std::optional<double> seconds_left(const ModelStore& store, ModelStore::Clock::time_point now);

// One model's row; made-up progress while the store is forced.
ModelRow row(const ModelStore& store, std::string_view key, std::string_view name, std::string_view separator);

// The system locale's decimal separator.
std::string separator();

}  // namespace models_view
