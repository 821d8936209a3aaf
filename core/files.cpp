#include "core/files.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/unicode.h"

namespace fs = std::filesystem;

namespace {

void indent(std::string& out, size_t n) { out.append(n, ' '); }

void render_shared(const Json& v, size_t depth, std::string& out) {
  if (v.is_object()) {
    if (v.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    bool first = true;
    for (const auto& [key, value] : v.items()) {
      if (!first) out += ",\n";
      first = false;
      indent(out, depth + 1);
      files::write_string(key, out);
      out += ": ";
      render_shared(value, depth + 1, out);
    }
    out += '\n';
    indent(out, depth);
    out += '}';
  } else if (v.is_array()) {
    if (v.empty()) {
      out += "[]";
      return;
    }
    out += "[\n";
    bool first = true;
    for (const auto& e : v) {
      if (!first) out += ",\n";
      first = false;
      indent(out, depth + 1);
      render_shared(e, depth + 1, out);
    }
    out += '\n';
    indent(out, depth);
    out += ']';
  } else {
    files::write_scalar(v, out);
  }
}

}  // namespace

Error files::os_error(int err) { return Error(std::strerror(err)); }

Result<> files::write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

bool files::has_metadata(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

namespace {

// Reads the whole file into text (its old contents dropped).
Error not_utf8_error(const fs::path& path) {
  return Error("stream did not contain valid UTF-8").context("reading {}", path.string());
}

Result<> read_into(const fs::path& path, std::string& text, bool check_utf8) {
  auto fail = [&](int err) { return files::os_error(err).context("reading {}", path.string()); };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  // Room for the whole file and one byte more, so the read that meets the
  // end does not have to grow the buffer. A buffer that is already large
  // is used as it is (files are mostly smaller) without asking the size.
  size_t want = text.capacity();
  if (want < (64u << 10)) {
    struct stat st {};
    want = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096;
  }
  text.resize_and_overwrite(std::max(want, text.capacity()), [](char*, size_t n) { return n; });
  size_t used = 0;
  for (;;) {
    if (used == text.size()) text.resize_and_overwrite(text.size() * 2, [](char*, size_t n) { return n; });
    ssize_t n = ::read(fd, text.data() + used, text.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return fail(err);
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  ::close(fd);
  text.resize(used);
  if (check_utf8 && !unicode::valid_utf8(text)) return not_utf8_error(path);
  return {};
}

}  // namespace

Result<std::string> files::read_text(const fs::path& path) {
  std::string text;
  TRY(read_into(path, text, true));
  return text;
}

std::optional<Error> files::detail::not_utf8(const fs::path& path, std::string_view text) {
  if (unicode::valid_utf8(text)) return std::nullopt;
  return not_utf8_error(path);
}

Result<std::string_view> files::detail::read_reused(const fs::path& path, bool check_utf8) {
  thread_local std::string buffer;
  // Do not keep a large buffer for the rest of the thread's life.
  if (buffer.capacity() > (8u << 20)) std::string().swap(buffer);
  if (buffer.capacity() < (64u << 10)) buffer.reserve(64u << 10);
  TRY(read_into(path, buffer, check_utf8));
  return std::string_view(buffer);
}

std::string files::without_non_numbers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_string = false, escaped = false;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (in_string) {
      out += c;
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      ++i;
      continue;
    }
    std::string_view rest = text.substr(i);
    if (rest.starts_with("-Infinity")) {
      out += "null";
      i += 9;
    } else if (rest.starts_with("Infinity")) {
      out += "null";
      i += 8;
    } else if (rest.starts_with("NaN")) {
      out += "null";
      i += 3;
    } else {
      if (c == '"') in_string = true;
      out += c;
      ++i;
    }
  }
  return out;
}

void files::write_string(std::string_view s, std::string& out) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  size_t run = 0;  // start of the current run of plain bytes
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

void files::write_scalar(const Json& v, std::string& out) {
  switch (v.type()) {
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
    case Json::value_t::number_integer: fmt::format_to(std::back_inserter(out), "{}", v.get<int64_t>()); break;
    case Json::value_t::number_unsigned:
      fmt::format_to(std::back_inserter(out), "{}", v.get<uint64_t>());
      break;
    case Json::value_t::number_float: {
      double d = v.get<double>();
      if (!std::isfinite(d)) {
        out += "null";
        break;
      }
      size_t start = out.size();
      fmt::format_to(std::back_inserter(out), "{}", d);
      if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
      break;
    }
    case Json::value_t::string: write_string(v.get_ref<const std::string&>(), out); break;
    default: out += "null"; break;
  }
}

std::string files::render(const Json& value) {
  std::string out;
  render_shared(value, 0, out);
  return out;
}

namespace {

// Writes bytes to path, created or truncated.
Result<> write_bytes(const fs::path& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return files::os_error(errno);
  if (Result<> written = files::write_all(fd, bytes); !written) {
    ::close(fd);
    return written;
  }
  if (::close(fd) != 0) return files::os_error(errno);
  return {};
}

}  // namespace

namespace files::detail {

Result<> write_then_rename(const fs::path& temp, const fs::path& target, std::string_view bytes,
                           const char* rename_context) {
  TRY(write_bytes(temp, bytes).context("writing {}", temp.string()));
  if (::rename(temp.c_str(), target.c_str()) != 0)
    return os_error(errno).context(fmt::runtime(rename_context), target.string());
  return {};
}

}  // namespace files::detail

Result<> files::write(const fs::path& target, const Json& object) {
  std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") return Error("a file path");
  fs::path temp = target.parent_path() / (name + ".part");
  return detail::write_then_rename(temp, target, render(object), "writing {}");
}
