// Small helpers shared by the recorder's tests.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/platform/audio_daemon.h"

namespace support {

inline uint32_t u32_at(const std::string& s, size_t at) {
  uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

inline unsigned mode_of(const std::filesystem::path& p) {
  struct stat st{};
  stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

// A side file holding the given samples (closed, with its sizes).
std::string side_bytes(const std::vector<float>& samples);

}  // namespace support
