// The microphone: finding inputs, choosing one, and capturing it into the
// microphone's side file.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/audio/audio.h"
#include "record/side.h"

namespace mic {

struct Input {
  std::string id;
  std::string name;
  bool operator==(const Input&) const = default;
};

struct Inputs {
  std::vector<Input> list;
  std::optional<std::string> default_name;
};

// Every input that is a microphone (not an output's monitor), and the
// default input's name. Never fails.
Inputs inputs();
std::optional<Input> describe(const audio::Device& device);
// The device a recording should use now: `saved` when it exists, else the
// default input, else none.
std::optional<std::string> wanted(const std::optional<std::string>& saved);

}  // namespace mic

class Mic {
 public:
  static Result<std::unique_ptr<Mic>> open(const std::optional<std::string>& saved,
                                           std::shared_ptr<SideWriter> writer);
  // The input captured.
  const std::string& id() const { return id_; }
  // True once the stream has reported an error.
  bool failed() const { return failed_->load(); }

 private:
  Mic() = default;
  std::string id_;
  std::unique_ptr<audio::Stream> stream_;
  std::shared_ptr<std::atomic<bool>> failed_;
};

namespace permission {
// Succeeds when the microphone may be used; may wait for the user's answer.
Result<void> microphone();
}  // namespace permission
