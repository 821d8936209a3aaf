// The Claude set-up's state.
#pragma once

struct ClaudeSetup {};
