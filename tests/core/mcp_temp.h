// A unique temporary folder for one test, removed at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// Ties a folder's life to the object's: the constructor makes it, write() puts files into it,
// mcp_slurp() reads a file back byte for byte, and the destructor deletes the whole tree.
class McpTempDir {
 public:
  McpTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kavro-mcp-XXXXXX").string();
    // mkdtemp overwrites the six X's in the buffer itself, so it needs a writable string, and
    // path_ is set only after it.
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    path_ = tmpl;
  }
  ~McpTempDir() {
    std::error_code ec;
    // With ec a failed removal is ignored; a filesystem_error leaving a destructor would end the
    // program.
    std::filesystem::remove_all(path_, ec);
  }
  McpTempDir(const McpTempDir&) = delete;
  McpTempDir& operator=(const McpTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes a file below the folder, making its parents.
  std::filesystem::path write(const std::string& rel, std::string_view text) const {
    std::filesystem::path p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

 private:
  std::filesystem::path path_;
};

inline std::string mcp_slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
