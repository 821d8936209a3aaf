// A stand-in for the pipeline command, for the queue's tests. It takes the
// command line the queue passes (a file, --id, --model, --note-language,
// --redo, --connectors) or the render mode (--render --id ids...), checks
// its working folder and environment, and keeps the recording's meta.json
// as the real command does: read whole, change, write whole.
//
// KAVRO_STAND_IN_MODE (or a file "stand_in_mode" in the recording folder)
// picks how the run ends: done, failed, silent, needs_claude, no_status,
// no_status_quiet, signal, slow, fail_on_term, ignore_term, die_on_term,
// done_exit1, exit_at_once (exits 1 before writing anything), bad_meta
// (step_seconds written as a list, which no reader takes, then failed).
// KAVRO_STAND_IN_RENDER picks the render mode's end: ok, fail_empty,
// fail_line, fail_once (the library's first render fails), fail_blank_end,
// slow. KAVRO_STAND_IN_START_MS: a wait before anything, as a real command
// loading its interpreter and models takes. KAVRO_STAND_IN_FIRST_MS: a wait
// after "processing" is written, before the steps; KAVRO_STAND_IN_STEP_MS: a
// wait in each step. A run writes a 5 s 16-bit audio.wav after its first
// step, the transcript and the note at its end. The library is KAVRO_LIBRARY
// when set, else the folder data in KAVRO_HOME. KAVRO_STAND_IN_TRACE set: a
// line "stand-in begins <pid>" once
// "processing" is written and "stand-in ends <pid>" after the last write, on
// the standard output.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/files.h"
#include "core/json.h"

namespace fs = std::filesystem;

namespace {

std::atomic<bool> term{false};

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

[[noreturn]] void fail_check(const std::string& why) {
  std::fprintf(stderr, "stand-in: %s\n", why.c_str());
  std::exit(3);
}

std::string now_text() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &tm);
  std::string s = buf;
  s.insert(s.size() - 2, ":");
  return s;
}

Json read_meta(const fs::path& folder) {
  auto j = files::read<Json>(folder / "meta.json");
  if (!j || !j->is_object()) fail_check("meta.json does not read");
  return *j;
}

void write_meta(const fs::path& folder, const Json& meta) {
  if (!files::write(folder / "meta.json", meta)) fail_check("meta.json cannot be written");
}

// Re-reads meta.json, sets the keys, writes it whole.
void set(const fs::path& folder, const Json& changes) {
  Json meta = read_meta(folder);
  for (auto it = changes.begin(); it != changes.end(); ++it) meta[it.key()] = it.value();
  write_meta(folder, meta);
}

void sleep_ms(long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

const char* kSteps[] = {"audio", "diarize", "transcribe", "turns", "analyse", "synthese"};

// What the first step makes of the recording: 5 s of 16-bit mono audio at
// 16 kHz, written beside and renamed over audio.wav.
void write_audio(const fs::path& folder) {
  constexpr uint32_t rate = 16000, frames = rate * 5;
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  std::string wav = "RIFF" + u32(36 + frames * 2) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
                    u32(rate * 2) + u16(2) + u16(16) + "data" + u32(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) wav += u16(static_cast<uint16_t>(i % 80 < 40 ? 4000 : -4000));
  std::ofstream(folder / "audio.wav.part", std::ios::binary) << wav;
  fs::rename(folder / "audio.wav.part", folder / "audio.wav");
}

void write_results(const fs::path& folder) {
  std::ofstream(folder / "transcript.json")
      << R"({"speakers":[{"label":"S1","display":"S1"}],"turns":[{"i":0,"start":0,"end":5,"text":"Hello.","speaker":"S1"}]})";
  std::ofstream(folder / "note.json") << R"({"title":"Stand-in note","summary":[],"decisions":[],"open_questions":[],"doubts":[],"actions":[]})";
}

int render(const std::vector<std::string>& ids, const fs::path& data) {
  std::string mode = env("KAVRO_STAND_IN_RENDER");
  if (mode == "fail_empty") return 1;
  if (mode == "fail_line") {
    std::fprintf(stderr, "warming up\nthe names file is broken\n");
    return 1;
  }
  // Fails the library's first render only, as fail_line does.
  if (mode == "fail_once" && !fs::exists(data / ".render_failed")) {
    std::ofstream(data / ".render_failed") << "";
    std::fprintf(stderr, "the names file is broken\n");
    return 1;
  }
  if (mode == "fail_blank_end") {
    std::fprintf(stderr, "warming up\nthe render went wrong\n\n  \n");
    return 1;
  }
  if (mode == "slow") {
    sleep_ms(300000);
    return 0;
  }
  for (const auto& id : ids) {
    if (!fs::is_directory(data / id)) fail_check("no folder for " + id);
    std::ofstream(data / id / "rendered.txt", std::ios::app) << "rendered\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  sleep_ms(std::atol(env("KAVRO_STAND_IN_START_MS").c_str()));
  std::string home = env("KAVRO_HOME");
  if (home.empty()) fail_check("KAVRO_HOME is not set");
  std::error_code ec;
  if (fs::current_path(ec) != fs::path(home)) fail_check("the working folder is not KAVRO_HOME");
  fs::path data = env("KAVRO_LIBRARY").empty() ? fs::path(home) / "data" : fs::path(env("KAVRO_LIBRARY"));

  if (!args.empty() && args[0] == "--render") {
    if (args.size() < 3 || args[1] != "--id") fail_check("usage: --render --id ids...");
    return render({args.begin() + 2, args.end()}, data);
  }

  std::string file, id, model, language, redo;
  bool connectors = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) fail_check(a + " needs a value");
      return args[++i];
    };
    if (a == "--id") id = value();
    else if (a == "--model") model = value();
    else if (a == "--note-language") language = value();
    else if (a == "--redo") redo = value();
    else if (a == "--connectors") connectors = true;
    else if (i == 0 && a.rfind("--", 0) != 0) file = a;
    else fail_check("unknown argument " + a);
  }
  if (id.empty() || model.empty() || language.empty()) fail_check("--id, --model and --note-language are needed");
  if (env("PWD") != home) fail_check("PWD is not the working folder");
  if (env("KAVRO_MODELS").empty()) fail_check("KAVRO_MODELS is not set");
  std::string claude = env("KAVRO_CLAUDE");
  if (claude != "api" && claude != "code") fail_check("KAVRO_CLAUDE is neither api nor code");
  if (claude == "api" && env("ANTHROPIC_API_KEY").empty()) fail_check("api without a key");
  if (!file.empty() && !fs::exists(file)) fail_check("no such file " + file);
  fs::path folder = data / id;
  if (!fs::is_directory(folder)) fail_check("no folder for " + id);

  // What the run saw, for the tests.
  Json seen = Json::object();
  seen["args"] = args;
  seen["cwd"] = fs::current_path().string();
  for (const char* name : {"PATH", "PWD", "KAVRO_HOME", "KAVRO_LIBRARY", "KAVRO_MODELS", "KAVRO_CLAUDE", "ANTHROPIC_API_KEY"})
    seen[name] = std::getenv(name) ? Json(env(name)) : Json(nullptr);
  seen["connectors"] = connectors;
  if (!files::write(folder / "seen.json", seen)) fail_check("seen.json cannot be written");

  std::string mode = env("KAVRO_STAND_IN_MODE");
  {
    std::ifstream in(folder / "stand_in_mode");
    std::string m;
    if (in >> m) mode = m;
  }
  if (mode.empty()) mode = "done";
  long step_ms = std::atol(env("KAVRO_STAND_IN_STEP_MS").c_str());

  // Ends before it has written anything, as a command that finds no models does.
  if (mode == "exit_at_once") {
    std::fprintf(stderr, "loading models\nno models in KAVRO_MODELS\n");
    return 1;
  }
  if (mode == "ignore_term") signal(SIGTERM, SIG_IGN);
  if (mode == "slow" || mode == "fail_on_term") signal(SIGTERM, [](int) { term = true; });

  if (mode == "bad_meta") {
    sleep_ms(50);
    set(folder, {{"step_seconds", Json::array({1.5})}, {"status", "failed"}, {"error", "bad"}, {"pid", nullptr}});
    return 1;
  }
  std::string started = now_text();
  set(folder, {{"status", "processing"}, {"pid", getpid()}, {"step", 1}, {"started_at", started},
               {"step_started_at", started}, {"progress", 0.0}});
  bool trace = !env("KAVRO_STAND_IN_TRACE").empty();
  if (trace) {
    std::printf("stand-in begins %d\n", int(getpid()));
    std::fflush(stdout);
  }
  sleep_ms(std::atol(env("KAVRO_STAND_IN_FIRST_MS").c_str()));

  if (mode == "no_status") {
    std::printf("converting\nthe last words of the stand-in\n\n");
    return 2;
  }
  if (mode == "no_status_quiet") {
    std::printf("\n  \n");
    return 2;
  }
  if (mode == "signal") {
    std::fflush(stdout);
    raise(SIGKILL);
  }
  // die_on_term keeps the default action: SIGTERM ends it without a word.
  if (mode == "slow" || mode == "fail_on_term" || mode == "ignore_term" || mode == "die_on_term") {
    for (int i = 0; i < 3000; ++i) {
      if (term && mode == "fail_on_term") {
        set(folder, {{"status", "failed"}, {"error", "stopped half-way"}, {"pid", nullptr}});
        return 1;
      }
      if (term) {
        set(folder, {{"status", "stopped"}, {"pid", nullptr}});
        return 0;
      }
      sleep_ms(10);
    }
  }

  Json seconds = Json::object();
  for (int step = 1; step <= 6; ++step) {
    set(folder, {{"step", step}, {"step_started_at", now_text()}, {"progress", 0.5}, {"step_seconds", seconds}});
    if (step_ms > 0) sleep_ms(step_ms);
    if (step == 1) write_audio(folder);
    seconds[kSteps[step - 1]] = double(step_ms) / 1000;
  }
  write_results(folder);
  if (mode == "failed") {
    set(folder, {{"status", "failed"}, {"error", "the stand-in failed on purpose"}, {"pid", nullptr}});
    return 1;
  }
  std::string final_status = mode == "silent" ? "silent" : mode == "needs_claude" ? "needs_claude" : "done";
  set(folder, {{"status", final_status}, {"pid", nullptr}, {"step_seconds", seconds}, {"progress", nullptr}});
  if (trace) std::printf("stand-in ends %d\n", int(getpid()));
  return mode == "done_exit1" ? 1 : 0;
}
