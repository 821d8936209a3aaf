// The computer's own sound: a capture of what the default output plays,
// written into the other side file.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "core/error.h"
#include "platform/audio/audio.h"
#include "record/side.h"

struct TapFeed {
  std::shared_ptr<SideWriter> writer;
  std::atomic<double> rate{0};
  unsigned channels = 1;
};

class SystemSound {
 public:
  static Result<std::unique_ptr<SystemSound>> open(std::shared_ptr<SideWriter> writer);
  ~SystemSound();
  // The output device whose sound is captured.
  std::string output;
  std::shared_ptr<TapFeed> feed;
  std::unique_ptr<audio::Stream> stream;
};

namespace system_sound {
// The default output device's identifier.
Result<std::string> default_output();
}  // namespace system_sound
