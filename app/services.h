// The state records of the features whose logic comes with later work (the
// updater, settings, Claude set-up, importers, calendars, speech models). The
// Controller owns one of each from start-up; each holds what the shell reads.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The self-update state.
struct Updater {
  // The installed version (CFBundleShortVersionString), unknown outside an
  // installed tree.
  std::optional<std::string> installed;
  // A version to announce in the sidebar's update box.
  std::optional<std::string> announce;
  // The version of the release the last check found.
  std::optional<std::string> release;
  // Asked on the update ticks: is the program idle?
  std::function<bool()> idle = [] { return true; };
  // The user asked for a check; its outcome is to be shown.
  bool report_check = false;

  static Updater make(bool snapshot);
  // Starts a check of the update feed (asked: by the user). The feed and
  // its reading arrive with the self-update; until then this does nothing.
  void check(bool asked);
};

struct SettingsState {};
struct ClaudeSetup {};

// Which import sources have a running import.
struct Importers {
  std::set<std::string> running;
};

// One calendar event offered for the selected recording.
struct EventInfo {
  std::string id;
  std::string title;
};

// The calendar store; access is never asked for at start-up.
struct Calendars {};

// The speech-model files and their download.
struct ModelStore {
  std::filesystem::path folder;
  bool downloading = false;
};
