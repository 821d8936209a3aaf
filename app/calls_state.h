// The call recorder's state as the shell holds it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/model/quit_guard.h"
#include "core/job.h"
#include "record/calls.h"
#include "record/mix.h"
#include "record/recorder.h"

struct CallsState {
  // No made-up call: the start value of `demo`.
  static constexpr std::uint8_t kNoDemo = 254;
  // A made-up call without a warning.
  static constexpr std::uint8_t kDemoNoWarning = 255;

  std::filesystem::path folder;
  std::string encoder;
  std::unique_ptr<record::Recorder> recorder;
  // The calls a crash left behind, being finished; the heartbeat collects them.
  std::optional<Job<mix::Recovered>> recovery;
  // Snapshot mode's made-up running call: a warning kind 0..3, kDemoNoWarning,
  // or kNoDemo for none.
  std::uint8_t demo = kNoDemo;
  // What a quit stops and where it puts the saved call; when empty, the
  // recorder above and Controller::enqueue.
  std::shared_ptr<quit_guard::Recorder> quit_recorder;
  quit_guard::PutInLine put_in_line;

  explicit CallsState(std::filesystem::path f, std::string encoder = mix::kEncoder)
      : folder(f), encoder(encoder), recorder(std::make_unique<record::Recorder>(std::move(f), std::move(encoder))) {}
};
