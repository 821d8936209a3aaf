// The update feed: releases read from an appcast, the version comparison,
// the choice of the release to offer, and the release notes made plain.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"

namespace updates {

// What the updater knows of the running copy.
struct Installed {
  std::string version = {};        // the build version, compared with the feed
  std::string short_version = {};  // the version shown to the user
  std::filesystem::path app = {};  // the installed tree: <root>/bin/kavro-app
};

// One item of the feed.
struct Release {
  std::string version = {};
  std::string short_version = {};
  std::string url = {};
  std::string signature = {};  // base64 of the archive's Ed25519 signature
  std::string notes = {};      // HTML; empty when absent
  std::optional<std::string> minimum_system_version = {};
  std::uint64_t length = 0;  // the archive's size; 0 when not given
};

// The build settings: the feed, the product's web domain and page, the
// update key. Empty when the build leaves them out.
struct Build {
  std::string feed;
  std::string domain;
  std::string page;
  std::string key;
};
const Build& build();

// The build version and the short version compiled in.
const char* build_version();

// Dotted versions: numeric parts as numbers, others as bytes; a missing
// part counts as 0.
std::strong_ordering compare(std::string_view a, std::string_view b);

// One line of plain text from an HTML fragment.
std::string plain(std::string_view html);
// The list items of the notes as (lead, text) pairs.
std::vector<std::pair<std::string, std::string>> notes(std::string_view html);

// Every item of the feed that carries what a release needs, in document
// order. A document type declaration is refused.
Result<std::vector<Release>> releases(std::string_view xml);
// The greatest eligible version above the installed one, the later item
// among equals; none when there is none.
std::optional<Release> choose(const std::vector<Release>& all, std::string_view installed,
                              const std::optional<std::string>& system);

// The feed in use: the SUFeedURL text when not empty, else the built-in one.
std::string feed_address(const std::optional<std::string>& preference, const Build& b);
// The name the unreachable-feed message gives: the web domain, else the
// feed's host.
std::string domain(const Build& b, std::string_view feed);

struct CheckInput {
  Installed installed;
  std::string feed;    // empty: no feed is set
  std::string domain;  // for the unreachable-feed message
  std::string ca_file;  // a CA bundle to trust (tests)
  std::chrono::milliseconds timeout{std::chrono::seconds(30)};
};
// The check thread's work: the feed fetched over HTTPS, read and the
// release chosen.
Result<std::optional<Release>> check(const CheckInput& in);

}  // namespace updates
