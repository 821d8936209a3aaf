// A path held as its text alone, for records a library keeps by the
// thousand: a std::filesystem::path also keeps a list of its parts, each a
// path of its own (about 400 B for a recording's folder), which this makes
// again only when a path is asked for.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

class FolderPath {
 public:
  FolderPath() = default;
  FolderPath(const std::filesystem::path& p) : text_(p.native()) {}
  FolderPath(const char* p) : text_(p) {}

  operator std::filesystem::path() const { return text_; }
  std::filesystem::path path() const { return text_; }
  const std::string& native() const { return text_; }
  std::string string() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  bool empty() const { return text_.empty(); }
  std::filesystem::path filename() const { return path().filename(); }
  std::filesystem::path parent_path() const { return path().parent_path(); }

  friend std::filesystem::path operator/(const FolderPath& a, const std::filesystem::path& b) { return a.path() / b; }
  // Compared as paths are.
  friend bool operator==(const FolderPath& a, const FolderPath& b) { return a.path() == b.path(); }
  friend bool operator==(const FolderPath& a, const std::filesystem::path& b) { return a.path() == b; }

 private:
  std::string text_;
};
