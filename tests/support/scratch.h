// Test helpers beside TempDir: files with their parents, executable scripts.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/core/temp_dir.h"

namespace scratch {

inline void write(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << text;
  if (!f) throw std::runtime_error("cannot write " + p.string());
}

// A shell script, executable.
inline void write_script(const std::filesystem::path& p, const std::string& body) {
  write(p, "#!/bin/sh\n" + body);
  ::chmod(p.c_str(), 0755);
}

inline std::string read(const std::filesystem::path& p) { return slurp(p); }

}  // namespace scratch
