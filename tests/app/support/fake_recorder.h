// A call recorder for quit tests: it records until it is stopped, and
// counts the stops.
#pragma once

#include <filesystem>

#include "app/model/quit_guard.h"

class FakeRecorder : public quit_guard::Recorder {
 public:
  bool running = true;
  int stops = 0;
  bool recording() const override { return running; }
  Result<std::filesystem::path> stop() override {
    ++stops;
    running = false;
    return std::filesystem::path("/calls/20261231-101500.m4a");
  }
};
