// The calendar store; access is never asked for at start-up.
#pragma once

#include <string>

struct Calendars {};

// One calendar event offered for the selected recording.
struct EventInfo {
  std::string id;
  std::string title;
};
