// The call recorder's state as the shell holds it.
#pragma once

#include <filesystem>
#include <optional>
#include <memory>
#include <thread>

#include "app/model/quit_guard.h"
#include "record/calls.h"
#include "record/recorder_state.h"

struct CallsState {
  using Phase = record::RecorderState;

  std::filesystem::path folder;
  Phase phase = Phase::Idle;
  // True while a call or memo is being recorded.
  bool recording = false;
  // The thread that mixes calls a crash left behind.
  std::optional<std::thread> recovery;
  // The recorder as a quit sees it, and where a stopped recording goes; both
  // are set once the call recorder is wired in. Until then none records.
  std::shared_ptr<quit_guard::Recorder> recorder;
  quit_guard::PutInLine put_in_line;

  CallsState() = default;
  explicit CallsState(std::filesystem::path f) : folder(std::move(f)) {}
  CallsState(CallsState&&) = default;
  CallsState& operator=(CallsState&&) = default;
  ~CallsState() {
    if (recovery && recovery->joinable()) recovery->join();
  }
};
