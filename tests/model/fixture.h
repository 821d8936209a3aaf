// Small recording folders for the model's tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/model/recording.h"
#include "tests/support/temp_dir.h"

class Library {
 public:
  const std::filesystem::path& path() const { return dir_.path(); }

  // Writes one file of a recording folder (made when missing) and gives the folder.
  std::filesystem::path put(std::string_view id, std::string_view file, std::string_view text) const {
    dir_.write(std::string(id) + "/" + std::string(file), text);
    return dir_ / id;
  }
  std::filesystem::path meta(std::string_view id, std::string_view json) const { return put(id, "meta.json", json); }

  Recording load(std::string_view id) const {
    auto r = Recording::load(dir_ / id);
    if (!r) throw std::runtime_error("recording does not load");
    return std::move(*r);
  }
  std::string read(std::string_view id, std::string_view file) const {
    return slurp(dir_ / id / file);
  }
  bool has(std::string_view id, std::string_view file) const {
    return std::filesystem::exists(dir_ / id / file);
  }

 private:
  TempDir dir_;
};
