// The computer's own sound: a capture of what the default output plays,
// written into the other side file.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "core/error.h"
#include "platform/audio/audio.h"
#include "record/side.h"

class SystemSound {
 public:
  static Result<std::unique_ptr<SystemSound>> open(std::shared_ptr<SideWriter> writer);
  ~SystemSound();
  // The output device whose sound is captured.
  const std::string& output() const { return output_; }
  // Takes up the rate the stream runs at now, when it reports one.
  void follow_rate();

 private:
  struct Feed;  // what the capture callback writes through
  SystemSound() = default;
  std::string output_;
  std::shared_ptr<Feed> feed_;
  std::unique_ptr<audio::Stream> stream_;
};

namespace system_sound {
// The default output device's identifier.
Result<std::string> default_output();
}  // namespace system_sound
