// Helpers shared by the fuzz targets: the input as text, checks that stop
// the run with a message, and a scratch folder for readers that take paths.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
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

// A folder of this process under the temporary folder, made on first use
// and removed at exit. A process that ends otherwise (a crash, a timeout or
// a kill in fork mode) leaves its folder: each new one removes those whose
// holder is gone, known by the lock it held on their "lock" file.
inline const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    namespace fs = std::filesystem;
    const fs::path tmp = fs::temp_directory_path();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(tmp, ec)) {
      if (!e.path().filename().string().starts_with("kavro-fuzz-")) continue;
      int fd = ::open((e.path() / "lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (fd < 0) continue;
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove_all(e.path(), ec);
      ::close(fd);
    }
    std::string t = (tmp / "kavro-fuzz-XXXXXX").string();
    if (!mkdtemp(t.data())) broken("mkdtemp");
    // Locked under another name first, so no sweep finds it unlocked.
    const fs::path taken = fs::path(t) / "lock.new";
    int fd = ::open(taken.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) broken("lock", taken.string());
    fs::rename(taken, fs::path(t) / "lock");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch(), ec);
    });
    return fs::path(t);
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

// Whether a text can name a file of a folder.
inline bool nameable(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.size() < 200 &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The file's bytes however large (the readers' own caps aside); empty when
// it cannot be read.
inline std::string bytes(const std::filesystem::path& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char room[1 << 16];
  for (size_t n; (n = std::fread(room, 1, sizeof room, f)) > 0;) out.append(room, n);
  std::fclose(f);
  return out;
}

}  // namespace fuzz
