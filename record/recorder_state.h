// What the call recorder is doing and what it warns about, as the recorder
// and the shell both name it.
#pragma once

#include <cstdint>

namespace record {

// A call goes Idle → Starting → Recording → Saving → Idle; a failed start
// goes back to Idle.
enum class RecorderState : uint8_t { Idle, Starting, Recording, Saving };

// A warning shown while a call is recorded.
enum class RecorderWarning : uint8_t {
  MicNotRecorded,  // the microphone has delivered nothing for a while
  MacNotRecorded,  // the computer's sound has delivered nothing for a while
  MicSilent,       // the microphone delivers only silence
  NoMacSound,      // the user talks but the computer has played nothing for long
};

}  // namespace record
