/*
 * Turns recorder state, microphone inputs and saved preferences into the texts and menu rows that
 * the call screens and the tray show. Nothing is kept between calls: each function works from its
 * arguments alone. For the microphone, chosen comes first, since mic_menu and mic_name take its
 * result and treat none as the system default.
 */
#include "app/model/calls.h"

#include <fmt/format.h>

#include "record/mix.h"

using record::RecorderState;
using record::RecorderWarning;

namespace calls {

WarningTexts warning_texts(std::optional<RecorderWarning> warning) {
  if (!warning) return {};
  switch (*warning) {
    case RecorderWarning::MicNotRecorded:
      return {"Your microphone isn't being recorded. kavro keeps trying to reconnect it.",
              "Your microphone isn't recording", "kavro isn't recording your microphone"};
    case RecorderWarning::MacNotRecorded:
      return {"The computer's sound isn't being recorded. kavro keeps trying to reconnect it.",
              "The computer's sound isn't recording", "kavro isn't recording the computer's sound"};
    case RecorderWarning::MicSilent:
      return {"Your microphone sends no sound at all. A closed laptop's is off: pick another one.",
              "Your microphone sends no sound", "Your microphone sends no sound"};
    case RecorderWarning::NoMacSound:
      return {"No sound from the computer. Is the call playing on this computer?", "No sound from the computer",
              "kavro can't hear the call"};
  }
  // Reached only for a value without a case above, which then reads like no warning.
  return {};
}

std::string status(RecorderState state) {
  switch (state) {
    case RecorderState::Starting: return "Starting…";
    case RecorderState::Saving: return "Saving…";
    default: return "Recording";
  }
}

std::string tray_status(RecorderState state) {
  switch (state) {
    case RecorderState::Starting: return "Starting…";
    case RecorderState::Saving: return "Saving the recording…";
    default: return "";
  }
}

std::string elapsed(double seconds) { return mix::clock_text(seconds); }

mic::Inputs sample_inputs() { return {{{"built-in", "MacBook Pro Microphone"}}, "MacBook Pro Microphone"}; }

std::optional<std::string> chosen(const Json& prefs, const mic::Inputs& inputs) {
  const Json* saved = json::member(prefs, "inputDevice");
  if (!saved || !saved->is_string()) return std::nullopt;
  // The preference is left alone when its device is not in the list, so the same microphone is
  // chosen again once it is back.
  auto id = saved->get<std::string>();
  for (const auto& i : inputs.list)
    if (i.id == id) return id;
  return std::nullopt;
}

std::vector<tray::MicChoice> mic_menu(const mic::Inputs& inputs, const std::optional<std::string>& chosen) {
  std::vector<tray::MicChoice> rows;
  rows.push_back({"", "", "Record with"});
  std::string fallback =
      inputs.default_name ? fmt::format("System Default ({})", *inputs.default_name) : "System Default";
  rows.push_back({"default", chosen ? "" : "checkmark", fallback});
  // An id never equals an empty optional, so without a choice only System Default is checked.
  for (const auto& i : inputs.list) rows.push_back({"mic=" + i.id, i.id == chosen ? "checkmark" : "", i.name});
  return rows;
}

std::string mic_name(const mic::Inputs& inputs, const std::optional<std::string>& chosen) {
  // An id that is not among the inputs ends at the default's name too.
  if (chosen)
    for (const auto& i : inputs.list)
      if (i.id == *chosen) return i.name;
  return inputs.default_name.value_or("System Default");
}

bool notice_seen(const Json& prefs) {
  const Json* seen = json::member(prefs, "callNoticeSeen");
  // A value of another type counts as not seen; the type test comes first because get<bool> throws
  // on a non-boolean.
  return seen && seen->is_boolean() && seen->get<bool>();
}

Json without(const Json& prefs, const std::string& key) {
  if (!prefs.is_object() || !prefs.contains(key)) return prefs;
  Json out = Json::object();
  // The key is known to be present, so the object has a last entry to point at.
  auto last = std::prev(prefs.end());
  for (auto it = prefs.begin(); it != prefs.end(); ++it) {
    // The last entry has already moved into the removed key's place. From a, b, c, d without b
    // comes a, d, c; without d, nothing moves and a, b, c remain.
    if (it == last && it.key() != key) break;
    if (it.key() == key) {
      if (it != last) out[last.key()] = *last;
    } else {
      out[it.key()] = *it;
    }
  }
  return out;
}

std::optional<std::string> saved_toast(const std::optional<std::string>& queue_error,
                                       const std::optional<std::string>& missing,
                                       const std::vector<std::string>& warnings) {
  std::vector<std::string> parts;
  if (queue_error) parts.push_back(*queue_error);
  if (missing) parts.push_back(*missing);
  // Warnings come last, in the order given.
  for (const auto& w : warnings) parts.push_back(w);
  if (parts.empty()) return std::nullopt;
  return fmt::format("{}", fmt::join(parts, " "));
}

}  // namespace calls
