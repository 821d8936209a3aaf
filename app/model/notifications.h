// Notification identifiers: what a click on a notification opens, written
// into the identifier when it is posted and read back from it on a click.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace notifications {

enum class Kind { Note, Open, Update };

struct Target {
  Kind kind = Kind::Note;
  std::string id;  // the recording, for Kind::Open
};

// "note:{n}", "open:{id}:{n}" or "update:{n}" with n the nanoseconds since 1970.
std::string identifier(const Target& target, std::uint64_t nanos);
// The same with the current time (0 before 1970).
std::string identifier(const Target& target);

enum class Click { Nothing, Open, Update };

struct Route {
  Click click = Click::Nothing;
  std::string id;  // for Click::Open: the recording identifier, possibly empty
};

// What a click on the notification with this identifier asks for.
Route route(std::string_view identifier);

}  // namespace notifications
