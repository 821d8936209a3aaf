// One running copy per user: the first start holds a listening socket in
// the user's runtime folder; a later start connects, the running copy
// answers with its library's folder (and comes forward), and the later
// start ends. A copy that died leaves only a socket nobody listens on,
// which the next start takes over.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fd.h"

namespace one_copy {

// $XDG_RUNTIME_DIR when it is an absolute path to a folder of this user
// that no one else may enter; none when it is unset or empty. why: set when
// it is set but unfit.
std::optional<std::filesystem::path> runtime_folder(std::string* why = nullptr);

// The socket's file in that folder.
std::filesystem::path socket_path(const std::filesystem::path& runtime);

struct Claim {
  enum class Kind {
    Answered,  // a running copy answered: this start ends
    Owner,     // this copy holds the socket and answers later starts
    Alone,     // no check could be made: start without answering anyone
  };
  Kind kind = Kind::Alone;
  std::string library;  // Answered: the running copy's library folder
  files::Fd socket;     // Owner: listening, non-blocking
  std::filesystem::path path;  // Owner: the socket's file
  unsigned long inode = 0;     // Owner: that file as bound
  std::string note;     // what to say on the error stream, when anything
};

// What a later start hands the running copy: the tokens its launcher gave
// it to raise a window with (XDG_ACTIVATION_TOKEN on Wayland,
// DESKTOP_STARTUP_ID on X11; a launcher may give both).
struct Token {
  std::string kind;   // the variable's name
  std::string value;  // printable ASCII without blanks, at most 512 bytes
  bool operator==(const Token&) const = default;
};

// The tokens in this start's environment that are fit to hand on.
std::vector<Token> tokens_from_environment();

// Asks a running copy in the folder to come forward (handing it the
// tokens), waiting at most `wait` for its answer; without one this copy
// takes the socket over.
Claim claim(const std::filesystem::path& runtime, std::chrono::milliseconds wait = std::chrono::seconds(2),
            const std::vector<Token>& tokens = {});

// Answers every start waiting on the listening socket with the library's
// folder; the number answered. Connections of another user are closed
// without an answer. tokens: what the answered starts handed over.
int answer(int listening, std::string_view library, std::vector<Token>* tokens = nullptr);

// Removes the socket file when it is still the one this copy bound.
void give_up(Claim& c);

}  // namespace one_copy
