// The settings window's state.
#pragma once

class QQuickWindow;

struct SettingsState {};

// The settings window while it is open.
struct SettingsWindow {
  QQuickWindow* window = nullptr;
};
