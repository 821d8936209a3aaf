// What the call screens and the tray show of the recorder, worked out
// without a window: state and warning texts, the elapsed time, the
// microphone menu and the name of the microphone recorded.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/model/tray.h"
#include "core/json.h"
#include "record/mic.h"
#include "record/recorder_state.h"

namespace calls {

// The live panel's, the tray menu's and the notification's words for a
// warning; all empty for none.
struct WarningTexts {
  std::string panel;
  std::string tray;
  std::string title;
};
WarningTexts warning_texts(std::optional<record::RecorderWarning> warning);

// "Starting…", "Recording", "Saving…" (idle reads "Recording", unseen).
std::string status(record::RecorderState state);
// The tray's line: empty while idle or recording.
std::string tray_status(record::RecorderState state);

// Whole seconds of a call as m:ss, or h:mm:ss from an hour on.
std::string elapsed(double seconds);

// Snapshot mode's one sample microphone.
mic::Inputs sample_inputs();

// The saved inputDevice when it names one of the inputs; none otherwise
// (nothing saved, not text, or a device not connected now).
std::optional<std::string> chosen(const Json& prefs, const mic::Inputs& inputs);

// The microphone menu: the "Record with" heading, System Default, one row
// per input; the chosen one (System Default when none) checked.
std::vector<tray::MicChoice> mic_menu(const mic::Inputs& inputs, const std::optional<std::string>& chosen);

// The name of the microphone a call records with.
std::string mic_name(const mic::Inputs& inputs, const std::optional<std::string>& chosen);

// True when the user once accepted the notice about recording calls.
bool notice_seen(const Json& prefs);

// The raw preferences without the key; the last entry takes its place.
Json without(const Json& prefs, const std::string& key);

// The toast after a call was saved: the queueing error, what the recording
// misses and the sides that could not be read, or none.
std::optional<std::string> saved_toast(const std::optional<std::string>& queue_error,
                                       const std::optional<std::string>& missing,
                                       const std::vector<std::string>& warnings);

}  // namespace calls
