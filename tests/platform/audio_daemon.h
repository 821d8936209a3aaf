// A private PulseAudio daemon for one test: its own runtime folder and home,
// an output "speakers", and a microphone "mic" fed by the output "micsink".
#pragma once

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/process.h"

extern char** environ;

namespace testing_audio {

inline std::filesystem::path temp_dir(const std::string& prefix) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  char* d = mkdtemp(tmpl.data());
  return d ? std::filesystem::path(d) : std::filesystem::path();
}

// A socket where a sound server would be, that accepts and never answers.
struct StuckServer {
  StuckServer() {
    dir = temp_dir("kavro-stuck-");
    auto path = dir / "native";
    server = "unix:" + path.string();
    fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    listening = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(fd, 4) == 0;
  }
  ~StuckServer() {
    close(fd);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::string server;
  int fd = -1;
  bool listening = false;
};

class Daemon {
 public:
  static constexpr int kIdleExit = 10;
  // Starts the daemon; `error` says why when it could not.
  Daemon() {
    dir = temp_dir("kavro-pulse-");
    runtime = dir / "run";
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(dir / "home");
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    server = "unix:" + (runtime / "pulse" / "native").string();
    // The daemon outlives a test process that is killed: it ends once its
    // last client has gone for kIdleExit seconds (the keepers below stay
    // connected while the test runs, and die with the test's process).
    int rc = run({"/usr/bin/pulseaudio", "--daemonize=yes", "--exit-idle-time=" + std::to_string(kIdleExit), "-n",
                  "--log-target=file:" + (dir / "pulse.log").string(), "--load=module-native-protocol-unix",
                  "--load=module-null-sink sink_name=speakers", "--load=module-null-sink sink_name=micsink",
                  "--load=module-remap-source source_name=mic master=micsink.monitor"});
    if (rc != 0) {
      error = "the test's PulseAudio daemon did not start (exit " + std::to_string(rc) + "); see " +
              (dir / "pulse.log").string();
      return;
    }
    std::ifstream pidfile(runtime / "pulse" / "pid");
    pidfile >> pid;
    if (pid <= 0) {
      error = "the test's PulseAudio daemon left no pid file in " + (runtime / "pulse").string();
      return;
    }
    if (pactl({"set-default-sink", "speakers"}) != 0 || pactl({"set-default-source", "mic"}) != 0) {
      error = "the test's PulseAudio daemon does not answer pactl";
      return;
    }
    // A null output sleeps up to 2 s until a client asks for short
    // latencies; keep one such client on each so they run in short steps.
    std::vector<std::filesystem::path> files;
    for (const char* source : {"mic", "speakers.monitor"}) {
      files.push_back(dir / (std::string(source) + ".keep"));
      auto keeper = process::Child::spawn(command({"/usr/bin/setpriv", "--pdeathsig", "TERM", "/usr/bin/parecord",
                                                   "--latency-msec=10", "--raw", "-d", source, files.back().string()}));
      if (!keeper) {
        error = "parecord did not start: " + keeper.error().full();
        return;
      }
      keepers.push_back(std::move(*keeper));
    }
    for (const auto& file : files) {
      bool flowing = false;
      for (int i = 0; i < 250 && !flowing; ++i) {
        std::error_code ec;
        flowing = std::filesystem::file_size(file, ec) > 0 && !ec;
        if (!flowing) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (!flowing) {
        error = "the test's PulseAudio daemon delivers nothing into " + file.string();
        return;
      }
    }
  }

  ~Daemon() {
    for (auto& k : keepers) {
      k.kill(SIGTERM);
      k.wait();
    }
    if (pid > 0 && is_daemon()) {
      kill(pid, SIGTERM);
      for (int i = 0; i < 100 && is_daemon(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (is_daemon()) kill(pid, SIGKILL);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // The pid from the daemon's file is still that daemon, and not a zombie.
  bool is_daemon() const {
    std::ifstream cmd("/proc/" + std::to_string(pid) + "/cmdline");
    std::string c((std::istreambuf_iterator<char>(cmd)), std::istreambuf_iterator<char>());
    if (c.find("pulseaudio") == std::string::npos) return false;
    std::ifstream st("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(st, line);
    auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
  }

  // A command with the daemon's environment.
  process::Command command(const std::vector<std::string>& args) const {
    process::Command c(args.at(0), {args.begin() + 1, args.end()});
    c.unset = {"XDG_RUNTIME_DIR", "HOME"};
    for (char** p = environ; *p; ++p) {
      std::string_view s = *p;
      if (s.starts_with("PULSE_")) c.unset.emplace_back(s.substr(0, s.find('=')));
    }
    c.set = {{"XDG_RUNTIME_DIR", runtime.string()}, {"HOME", (dir / "home").string()}, {"PULSE_SERVER", server}};
    c.in = process::Stdio::Null;
    return c;
  }

  // Starts a program with the daemon's environment.
  process::Child spawn(const std::vector<std::string>& args) const {
    auto c = process::Child::spawn(command(args));
    if (!c) throw std::runtime_error("cannot start " + args.at(0) + ": " + c.error().full());
    return std::move(*c);
  }

  // Its exit code, or -1 when it ended otherwise.
  static int wait(process::Child& c) { return c.wait().code; }

  int run(const std::vector<std::string>& args) const {
    auto out = process::run(command(args), {}, kLimit);
    return out && !out->timed_out ? out->status.code : -1;
  }

  // Runs a program and returns what it printed (its exit code in `rc`).
  std::string capture(const std::vector<std::string>& args, int* rc = nullptr) const {
    auto c = command(args);
    c.out = process::Stdio::Pipe;
    auto out = process::run(c, {}, kLimit);
    if (rc) *rc = out && !out->timed_out ? out->status.code : -1;
    return out ? out->out : "";
  }

  // Whether a started program has ended; its exit code goes to `rc`.
  static bool ended(process::Child& c, int* rc) {
    auto st = c.try_wait();
    if (!st) return false;
    if (rc) *rc = st->code;
    return true;
  }
  int pactl(std::vector<std::string> args) const {
    args.insert(args.begin(), "/usr/bin/pactl");
    return run(args);
  }

  std::filesystem::path dir, runtime;
  std::string server;
  std::string error;
  pid_t pid = -1;
  std::vector<process::Child> keepers;
  static constexpr std::chrono::seconds kLimit{60};
};

}  // namespace testing_audio
