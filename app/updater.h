// The self-update state; the feed and its reading arrive with the updater.
#pragma once

#include <functional>
#include <optional>
#include <string>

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
  // Starts a check of the update feed (asked: by the user).
  void check(bool asked);
};
