// The self-update state: what the running copy is, the release found, the
// verified archive waiting, the status line, and the check, download and
// install threads, collected by the heartbeat (UpdaterPresenter).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/model/update_download.h"
#include "app/model/updates.h"
#include "core/job.h"

struct Updater {
  using Time = std::chrono::system_clock::time_point;

  // Absent when this copy does not update itself; then why_not says why.
  std::optional<updates::Installed> installed;
  std::string why_not = "it was built from a checkout";
  // A version the sidebar announces in place of the release's (snapshots).
  std::optional<std::string> announce;
  // The release the last check offers.
  std::optional<updates::Release> release;
  // A verified archive waiting to be installed.
  struct Ready {
    updates::Release release;
    updates::Downloaded file;
  };
  std::optional<Ready> ready;
  // The status line: a check, download or install message.
  std::optional<std::string> status;
  // SUSkippedVersion and SUFeedURL as strings, copied in by the heartbeat.
  std::optional<std::string> skipped;
  std::optional<std::string> feed_preference;
  std::optional<Time> checked_at;
  std::optional<Time> idle_since;
  // Is the program idle? Set to Controller::idle at start.
  std::function<bool()> idle = [] { return true; };
  // Shared with the download thread.
  std::shared_ptr<updates::Progress> progress = std::make_shared<updates::Progress>();

  // A thread's outer error is its abnormal end.
  std::optional<Job<Result<std::optional<updates::Release>>>> checking;
  std::optional<Job<Result<updates::Downloaded>>> downloading;
  struct Installing {
    std::filesystem::path root;
    Job<Result<>> job;
  };
  std::optional<Installing> installing;

  // The running check was asked for by the user.
  bool asked = false;
  // Install as soon as the download is ready.
  bool install_requested = false;
  // When the asked check ends, open the sheet or show its outcome.
  bool report_check = false;

  // The build's settings, the clock and where the threads reach; tests
  // change them.
  updates::Build build = updates::build();
  std::string ca_file;
  std::function<Time()> now = [] { return std::chrono::system_clock::now(); };
  std::filesystem::path folder = updates::download_folder();
  std::function<Result<>(const std::filesystem::path& root)> relaunch;

  static Updater make(bool snapshot);
  // Starts a check unless one runs (asked: by the user).
  void check(bool asked);
  // Starts the download of the release unless a download, a waiting
  // archive or an install exists.
  void download();
  // Starts installing the waiting archive.
  void install();
};
