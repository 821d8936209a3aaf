// Helpers shared by the fuzz targets: the input as text, checks that stop
// the run with a message, and a scratch folder for readers that take paths.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/error.h"

namespace fuzz {

inline std::string_view text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the run (libFuzzer keeps the input) when a property does not hold.
[[noreturn]] inline void broken(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.c_str());
  std::abort();
}

#define FUZZ_CHECK(cond, ...)                                        \
  do {                                                               \
    if (!(cond)) ::fuzz::broken(#cond __VA_OPT__(, ) __VA_ARGS__);   \
  } while (0)

// A folder of this process under the temporary folder, made on first use.
inline const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "kavro-fuzz-XXXXXX").string();
    if (!mkdtemp(t.data())) broken("mkdtemp");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch(), ec);
    });
    return std::filesystem::path(t);
  }();
  return dir;
}

// Writes bytes to a file, replacing it; stops the run when it cannot.
inline void put(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) broken("cannot write", path.string());
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) broken("short write");
  std::fclose(f);
}

}  // namespace fuzz
