/*
 * Settles which start of the program serves the user, over a Unix stream socket in the runtime
 * folder. Under a file lock, claim connects and sends one line of tokens, then waits for a line
 * with the running copy's library folder. Without one it unlinks the socket file and binds its
 * own. The owner passes that socket to answer, which serves the starts queued on it, and ends with
 * give_up. Where the lock or socket cannot be had, claim returns Alone with a note, so the program
 * can still start.
 */
#include "platform/one_copy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fmt/format.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace one_copy {

namespace {

constexpr std::size_t kLongestAnswer = 64 * 1024;

bool address_of(const fs::path& path, sockaddr_un& out) {
  std::memset(&out, 0, sizeof out);
  out.sun_family = AF_UNIX;
  const std::string& s = path.native();
  // Equal length is refused too, because the ending zero needs a byte: Linux's sun_path has 108,
  // so the longest path that fits is 107.
  if (s.size() >= sizeof out.sun_path) return false;
  std::memcpy(out.sun_path, s.c_str(), s.size() + 1);
  return true;
}

Claim alone(std::string note) {
  Claim c;
  c.note = std::move(note);
  return c;
}

// Holds the folder's lock while one start looks and binds, so two starts
// at once never both take the socket. The lock is opened without following
// a link (one planted there would have each start make a file at its
// target); why: what stands in the way when it cannot be held.
files::Fd lock_folder(const fs::path& lock, Clock::time_point until, std::string& why) {
  // O_CLOEXEC matters to the lock: flock belongs to the open file, so a child program that
  // inherited the descriptor would keep it held.
  files::Fd fd(::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600));
  struct stat st {};
  if (!fd) {
    int e = errno;
    if (::lstat(lock.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) why = "a link stands at its name";
    else if (::lstat(lock.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) why = "a folder stands at its name";
    else why = std::strerror(e);
    return fd;
  }
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "something other than a file stands at its name";
    return files::Fd();
  }
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      why = std::strerror(errno);
      return files::Fd();
    }
    if (Clock::now() >= until) {
      why = "another start holds it";
      return files::Fd();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The lock lasts as long as this descriptor; claim keeps it in a local, so each of its returns
  // lets the next start in.
  return fd;
}

constexpr std::size_t kLongestToken = 512;
constexpr const char* kTokenKinds[] = {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"};

// A token as a start hands it on: a known kind and printable ASCII, else none.
Token fit_token(std::string_view kind, std::string_view value) {
  bool known = std::any_of(std::begin(kTokenKinds), std::end(kTokenKinds), [&](const char* k) { return kind == k; });
  // Blanks and line breaks fail here, so a value cannot split the request line that claim builds.
  bool printable = std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7f; });
  if (!known || value.empty() || value.size() > kLongestToken || !printable) return {};
  return {std::string(kind), std::string(value)};
}

// A later start's request: "<kind>=<token>" pairs between blanks and a line
// break (an empty line when it has none), read for a short while only: the
// start sends it at once.
std::vector<Token> read_request(int fd) {
  std::string got;
  auto until = Clock::now() + std::chrono::milliseconds(200);
  char buf[1024];
  // Room for both tokens at full length: 20 + 1 + 512 and 18 + 1 + 512 bytes, with a blank and a
  // line break, make 1066, under the limit of 1088.
  while (got.find('\n') == std::string::npos && got.size() <= 2 * kLongestToken + 64) {
    // Rounded up, so that 0.4 ms left polls for 1 ms and does not count as time up.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return {};
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, int(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {};
    ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return {};
    got.append(buf, std::size_t(n));
  }
  auto end = got.find('\n');
  if (end == std::string::npos) return {};
  std::vector<Token> out;
  std::string_view line(got.data(), end);
  while (!line.empty()) {
    auto blank = line.find(' ');
    std::string_view pair = line.substr(0, blank);
    line = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    auto eq = pair.find('=');
    if (eq == std::string_view::npos) continue;
    if (Token t = fit_token(pair.substr(0, eq), pair.substr(eq + 1)); !t.kind.empty()) out.push_back(std::move(t));
  }
  return out;
}

// The running copy's answer: its library's folder and a line break, read
// until it closes or the time is up.
std::optional<std::string> read_answer(int fd, Clock::time_point until) {
  std::string got;
  char buf[4096];
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, int(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buf, std::size_t(n));
    if (got.size() > kLongestAnswer) return std::nullopt;
  }
  // An empty string means the connection ended before a whole line came, none that the peer took
  // too long, sent too much or could not be polled; claim words its note by the difference.
  if (got.empty() || got.back() != '\n') return std::string();
  got.pop_back();
  return got;
}

}  // namespace

std::optional<fs::path> runtime_folder(std::string* why) {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (!value || !*value) return std::nullopt;
  fs::path dir(value);
  auto unfit = [&](std::string reason) -> std::optional<fs::path> {
    if (why) *why = fmt::format("the runtime folder {} {}", dir.string(), reason);
    return std::nullopt;
  };
  if (!dir.is_absolute()) return unfit("is not an absolute path");
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return unfit("is not a folder");
  // 077 covers the bits of the group and of others: 0700 passes, 0750 leaves 050 and fails.
  if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) return unfit("is open to other users");
  return dir;
}

fs::path socket_path(const fs::path& runtime) { return runtime / "kavro-app.socket"; }

std::vector<Token> tokens_from_environment() {
  std::vector<Token> out;
  for (const char* kind : kTokenKinds) {
    const char* value = std::getenv(kind);
    if (Token t = fit_token(kind, value ? value : ""); !t.kind.empty()) out.push_back(std::move(t));
  }
  return out;
}

Claim claim(const fs::path& runtime, std::chrono::milliseconds wait, const std::vector<Token>& tokens) {
  fs::path path = socket_path(runtime);
  sockaddr_un addr{};
  if (!address_of(path, addr)) return alone(fmt::format("The runtime folder's path is too long for a socket: {}", path.string()));
  auto until = Clock::now() + wait;
  fs::path lock_path = runtime / "kavro-app.lock";
  std::string why;
  // One second more than wait, since the start holding the lock may spend its whole wait on a copy
  // that hangs: by default 3 s against 2 s.
  files::Fd lock = lock_folder(lock_path, until + std::chrono::seconds(1), why);
  if (!lock) return alone(fmt::format("Could not lock {}: {}", lock_path.string(), why));

  std::string note;
  {
    files::Fd ask(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!ask) return alone(fmt::format("Could not ask for a running kavro: {}", std::strerror(errno)));
    if (::connect(ask.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      std::string request;
      for (const Token& t : tokens) request += (request.empty() ? "" : " ") + t.kind + "=" + t.value;
      // Sent even without tokens: read_request looks for this line break and would otherwise hold
      // the running copy up for its full 200 ms.
      request += "\n";
      (void)::send(ask.get(), request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      auto answer = read_answer(ask.get(), until);
      if (answer && !answer->empty()) {
        Claim c;
        c.kind = Claim::Kind::Answered;
        c.library = *answer;
        return c;
      }
      note = answer ? "A running kavro closed without answering: this copy starts on its own."
                    : fmt::format("A running kavro did not answer within {:g} s: this copy starts on its own.",
                                  double(wait.count()) / 1000);
    } else if (errno != ENOENT && errno != ECONNREFUSED) {
      // Only two errors lead on to the takeover: ENOENT, no socket file, and ECONNREFUSED, a file
      // nobody listens on. Any other leaves open whether a copy runs, so the file stays.
      return alone(fmt::format("Could not ask for a running kavro at {}: {}", path.string(), std::strerror(errno)));
    }
  }

  // No one answers there (none ran, one died, or one hangs): take it over.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    return alone(fmt::format("Could not remove {}: {}", path.string(), std::strerror(errno)));
  // Non-blocking because answer accepts until the queue is empty; a blocking socket would hold it
  // there.
  files::Fd listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listening || ::bind(listening.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listening.get(), 16) != 0)
    return alone(fmt::format("{}{}Could not listen at {}: {}", note, note.empty() ? "" : "\n", path.string(),
                             std::strerror(errno)));
  struct stat st {};
  Claim c;
  c.kind = Claim::Kind::Owner;
  c.socket = std::move(listening);
  c.path = path;
  if (::stat(path.c_str(), &st) == 0) c.inode = st.st_ino;
  c.note = std::move(note);
  return c;
}

// The library must not be empty: the later start reads a lone line break as no answer and takes
// the socket over.
int answer(int listening, std::string_view library, std::vector<Token>* tokens) {
  std::string line = std::string(library) + "\n";
  int answered = 0;
  for (;;) {
    files::Fd peer(::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!peer) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return answered;
    }
    ucred cred{};
    socklen_t len = sizeof cred;
    // The kernel supplies this user id, recorded at connect; nothing the peer sends can change it.
    if (::getsockopt(peer.get(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::geteuid()) continue;
    // A peer that stays connected but sends nothing costs up to 200 ms here and is still answered,
    // only without tokens.
    std::vector<Token> handed = read_request(peer.get());
    if (::send(peer.get(), line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) != ssize_t(line.size())) continue;
    ++answered;
    if (tokens) tokens->insert(tokens->end(), handed.begin(), handed.end());
  }
}

void give_up(Claim& c) {
  if (c.kind != Claim::Kind::Owner) return;
  struct stat st {};
  // A later start that got no answer in time may have bound its own socket at this path; the
  // differing inode keeps its file from being removed here.
  if (::stat(c.path.c_str(), &st) == 0 && st.st_ino == c.inode) ::unlink(c.path.c_str());
  c.socket.reset();
  c.kind = Claim::Kind::Alone;
}

}  // namespace one_copy
