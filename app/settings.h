// The settings window's state: its own (the open-at-login message, the
// registration state, the key test and its thread) and the window itself
// once it was first made.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/mcp_access.h"
#include "app/model/key_test.h"
#include "core/job.h"

class MainWindow;
class QQuickWindow;
namespace presenters {
class Window;
}

struct SettingsState {
  std::optional<std::string> login_problem;
  Access access;
  std::optional<key_test::KeyTest> key_test;
  std::optional<Job<key_test::KeyTest>> key_test_thread;
  // Where the key test goes (tests point it at their own server).
  key_test::Api api;
};

// The settings window, made on first use and only hidden afterwards: its
// own engine and globals, its native window, and its presenters.
struct SettingsWindow {
  std::shared_ptr<MainWindow> ui;
  QQuickWindow* window = nullptr;
  presenters::Window* presenters = nullptr;
};
