// A private PulseAudio daemon for one test: its own runtime folder and home,
// an output "speakers", and a microphone "mic" fed by the output "micsink".
#pragma once

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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
  // Starts the daemon; `error` says why when it could not.
  Daemon() {
    dir = temp_dir("kavro-pulse-");
    runtime = dir / "run";
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(dir / "home");
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    server = "unix:" + (runtime / "pulse" / "native").string();
    int rc = run({"/usr/bin/pulseaudio", "--daemonize=yes", "--exit-idle-time=-1", "-n",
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
      keepers.push_back(spawn({"/usr/bin/parecord", "--latency-msec=10", "--raw", "-d", source, files.back().string()}));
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
    for (pid_t k : keepers) {
      if (k <= 0) continue;
      kill(k, SIGTERM);
      wait(k);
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

  std::vector<std::string> env() const {
    std::vector<std::string> e;
    for (char** p = environ; *p; ++p) {
      std::string s = *p;
      if (s.starts_with("XDG_RUNTIME_DIR=") || s.starts_with("HOME=") || s.starts_with("PULSE_")) continue;
      e.push_back(s);
    }
    e.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    e.push_back("HOME=" + (dir / "home").string());
    e.push_back("PULSE_SERVER=" + server);
    return e;
  }

  // Starts a program with the daemon's environment; returns its pid.
  pid_t spawn(const std::vector<std::string>& args, const posix_spawn_file_actions_t* fa = nullptr) const {
    std::vector<std::string> a = args, e = env();
    std::vector<char*> argv, envp;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t p = 0;
    if (posix_spawn(&p, argv[0], fa, nullptr, argv.data(), envp.data()) != 0) return -1;
    return p;
  }

  static int wait(pid_t p) {
    if (p <= 0) return -1;
    int status = 0;
    while (waitpid(p, &status, 0) < 0)
      if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int run(const std::vector<std::string>& args) const { return wait(spawn(args)); }

  // Runs a program and returns what it printed (its exit code in `rc`).
  std::string capture(const std::vector<std::string>& args, int* rc = nullptr) const {
    int fds[2];
    if (pipe(fds) != 0) return "";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    pid_t p = spawn(args, &fa);
    int err = p > 0 ? 0 : -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while (err == 0 && (n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int code = err == 0 ? wait(p) : -1;
    if (rc) *rc = code;
    return out;
  }

  // Whether a started program has ended; its exit code goes to `rc`.
  static bool ended(pid_t p, int* rc) {
    int status = 0;
    pid_t r = waitpid(p, &status, WNOHANG);
    if (r == 0) return false;
    if (rc) *rc = (r == p && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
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
  std::vector<pid_t> keepers;
};

}  // namespace testing_audio
