/*
 * Words the state of the model store for a screen: the line under the rows, the failure banner and
 * one row per model. The store is read and left unchanged. seconds_left yields the number that
 * explanation can word, and by_hand decides whether failure adds the folder to its sentence.
 */
#include "app/models.h"

#include <algorithm>
#include <cmath>

#include <QLocale>

#include <fmt/format.h>

#include "app/util.h"

namespace models_view {

// The order of the tests matters: forced skips the paused text, and a failure with files to place
// by hand must be caught before the general one, which speaks of resuming.
std::string explanation(models::State state, bool estimated, bool forced, double seconds_left, bool by_hand) {
  if (state == models::State::Paused && !forced)
    return "Paused. It picks up where it stopped. Recordings wait in line until it's done.";
  if (state == models::State::Failed && by_hand)
    return "Try Again checks the files in the models folder; recordings wait in line until every one is there.";
  if (state == models::State::Failed)
    return "What's already downloaded is kept: trying again picks up where it stopped.";
  std::string time;
  if (forced || estimated) {
    double s = forced ? 240 : seconds_left;
    // From 60 s up it rounds to the nearest minute: 90 s gives 2, the forced 240 s gives 4.
    time = s < 60 ? "Less than a minute left. " : fmt::format("About {} min left. ", std::llround(s / 60));
  }
  return fmt::format("{}You can close this: it carries on in the background and picks up where it stopped if {} sleeps.",
                     time, "the computer");
}

bool by_hand(const ModelStore& store) {
  return std::any_of(store.table.begin(), store.table.end(),
                     [&](const models::ModelFile& f) { return f.sha256.empty() && !store.in_place(f); });
}

std::string failure(const ModelStore& store) {
  if (!by_hand(store)) return store.failure;
  return fmt::format("{} The models folder is {}: place the files there by hand (the README lists them), then click "
                     "Try Again.",
                     store.failure, store.folder.string());
}

std::optional<double> seconds_left(const ModelStore& store, ModelStore::Clock::time_point now) {
  if (store.state != models::State::Downloading || !store.started) return std::nullopt;
  double elapsed = std::max(0.0, std::chrono::duration<double>(now - *store.started).count());
  std::uint64_t got = 0;
  for (const auto& [key, n] : store.received) got += n;
  // Only bytes above base count towards the rate, and the test keeps that rate above zero for the
  // division below. With base 100, got 400 and 30 s the rate is 10 a second; a total of 1000 then
  // leaves 60 s.
  if (elapsed <= 3 || got <= store.base) return std::nullopt;
  double rate = double(got - store.base) / elapsed;
  std::uint64_t all = models::total(store.table);
  // The counts are unsigned, so got above all would wrap round to a huge number.
  double left = got > all ? 0 : double(all - got);
  return left / rate;
}

ModelRow row(const ModelStore& store, std::string_view key, std::string_view name, std::string_view separator) {
  std::uint64_t total = models::total(store.table, key);
  std::uint64_t received;
  bool done;
  if (store.forced) {
    done = key != "whisper-ggml";
    received = done ? total : 1'100'000'000;
  } else {
    auto it = store.received.find(std::string(key));
    // Held to the total so that the fraction cannot pass 1.
    received = std::min(it == store.received.end() ? 0 : it->second, total);
    done = store.is_done(key);
  }
  return ModelRow{.name = q(std::string(name)),
                  .amount = q(fmt::format("{} of {}", models::bytes(received, separator),
                                          models::bytes(total, separator))),
                  .fraction = total == 0 ? 0.0f : float(double(received) / double(total)),
                  .done = done};
}

std::string separator() { return QLocale::system().decimalPoint().toStdString(); }

}  // namespace models_view
