// The update's archive: downloaded whole into memory, checked against the
// feed's size and its Ed25519 signature, and only then written to the cache.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/model/sha256.h"
#include "app/model/updates.h"
#include "core/error.h"

namespace updates {

// Shared with the download thread: bytes read so far, and the stop flag.
struct Progress {
  std::atomic<std::uint64_t> received{0};
  std::atomic<bool> cancelled{false};
};

struct DownloadInput {
  Release release;
  std::filesystem::path folder;
  std::string key;      // the update key, 44 characters of base64
  std::string ca_file;  // a CA bundle to trust (tests)
  std::chrono::milliseconds timeout{std::chrono::seconds(1800)};
  std::uint64_t max_body = std::uint64_t{2} << 30;
};

// A verified archive in the cache, and its SHA-256 (lowercase hex).
struct Downloaded {
  std::filesystem::path file;
  std::string sha256;
};

// $XDG_CACHE_HOME/kavro/updates; the system's temporary folder in place of
// the cache folder without a home.
std::filesystem::path download_folder();
// The last segment of the address; "kavro-update.tar.xz" when that is empty,
// "." or "..", or the address has a query.
std::string file_name(std::string_view url);
// Strict Ed25519: the signature (base64) of content by the key (base64).
Result<> verify(std::string_view content, std::string_view signature, std::string_view key);
// The download thread's work. Nothing is written before the signature holds.
Result<Downloaded> download(const DownloadInput& in, Progress& progress);

}  // namespace updates
