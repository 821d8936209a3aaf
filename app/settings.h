// The settings window's state.
#pragma once

#include "app/mcp_access.h"

class QQuickWindow;

struct SettingsState {
  // The registration of kavro-mcp with Claude Code and the desktop app.
  Access access;
};

// The settings window while it is open.
struct SettingsWindow {
  QQuickWindow* window = nullptr;
};
