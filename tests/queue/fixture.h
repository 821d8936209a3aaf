// A temporary home with a library folder "data", recordings written into
// it, and a Queue that runs the stand-in pipeline command.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/model/recording.h"
#include "app/queue.h"
#include "core/files.h"
#include "core/json.h"
#include "tests/support/temp_dir.h"

// Times in these tests are read in one zone, whatever the machine's.
inline const bool kZoneFixed = [] {
  ::setenv("TZ", "Europe/Paris", 1);
  ::tzset();
  ::unsetenv("KAVRO_CLAUDE");
  ::unsetenv("ANTHROPIC_API_KEY");
  ::unsetenv("KAVRO_STAND_IN_MODE");
  ::setenv("KAVRO_MODELS", "/tmp/kavro-test-models", 1);
  return true;
}();

inline const std::filesystem::path kStandIn = std::filesystem::path(KAVRO_STAND_IN_DIR) / "kavro";

class Home {
 public:
  Home() { std::filesystem::create_directories(data()); }
  const std::filesystem::path& home() const { return dir_.path(); }
  std::filesystem::path data() const { return dir_.path() / "data"; }
  std::filesystem::path folder(std::string_view id) const { return data() / id; }

  std::filesystem::path meta(std::string_view id, std::string_view json) const {
    return dir_.write("data/" + std::string(id) + "/meta.json", json).parent_path();
  }
  std::filesystem::path put(std::string_view id, std::string_view file, std::string_view text) const {
    return dir_.write("data/" + std::string(id) + "/" + std::string(file), text);
  }
  std::filesystem::path file(std::string_view name, std::string_view text = "audio") const {
    return dir_.write(name, text);
  }
  Json read_meta(std::string_view id) const { return files::read<Json>(folder(id) / "meta.json").value_or(Json()); }
  std::string status(std::string_view id) const {
    Json m = read_meta(id);
    return m.contains("status") && m["status"].is_string() ? m["status"].get<std::string>() : "";
  }
  std::string text(std::string_view id, std::string_view file) const {
    return files::read_text(folder(id) / file).value_or("");
  }
  // Every recording folder, loaded, in id order.
  std::vector<Recording> load() const {
    std::vector<Recording> out;
    std::vector<std::filesystem::path> folders;
    for (const auto& e : std::filesystem::directory_iterator(data()))
      if (e.is_directory()) folders.push_back(e.path());
    std::sort(folders.begin(), folders.end());
    for (const auto& f : folders)
      if (auto r = Recording::load(f)) out.push_back(std::move(*r));
    return out;
  }
  // A Queue that runs the stand-in, without keep-awake or login shell.
  std::unique_ptr<Queue> queue(bool take_lock = true) const {
    auto q = std::make_unique<Queue>(data(), queue::folder_count(data()));
    q->self = kStandIn.parent_path() / "kavro-app";
    q->keep_awake.clear();
    q->shell.clear();
    if (take_lock) q->lock = queue::take_lock(data(), ::getpid());
    return q;
  }

 private:
  TempDir dir_;
};

// Polls until the predicate holds or the limit passes.
inline bool eventually(const std::function<bool()>& ok, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ok()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ok();
}

// Reaps the queue's run until it has ended; the Changed of the run end.
inline queue::Changed reap_until_ended(Queue& q, const Home& h) {
  queue::Changed out;
  bool ended = eventually([&] {
    auto recs = h.load();
    out.merge(q.reap(recs));
    return !q.run.has_value();
  });
  EXPECT_TRUE(ended) << "the run did not end";
  return out;
}

// A live process whose command line shows the pipeline for the id,
// `kavro … --id <id>`: a run that outlived the copy that launched it.
inline process::Child live_pipeline(const Home& h, const std::string& id) {
  std::filesystem::path named = h.home() / "bin" / "kavro";
  std::filesystem::create_directories(named.parent_path());
  std::error_code ec;
  std::filesystem::create_symlink("/bin/sh", named, ec);
  process::Command cmd(named.string(), {"-c", "sleep 30; :", "--id", id});
  cmd.in = cmd.out = cmd.err = process::Stdio::Null;
  auto child = process::Child::spawn(cmd);
  if (!child) throw std::runtime_error(child.error().full());
  EXPECT_TRUE(eventually([&] { return queue::runs_pipeline(child->pid(), id); }));
  return std::move(*child);
}

// A recording waiting with a source file.
inline std::string waiting_json(std::string_view id, const std::filesystem::path& source, std::string_view queued = "2026-12-31T10:00:00+01:00") {
  return fmt::format(R"({{"id":"{}","status":"waiting","queued_at":"{}","source_path":"{}"}})", id, queued, source.string());
}
