/*
 * Turns file paths of arbitrary bytes into UTF-8 keys and back. unescaped() undoes escaped(), and
 * both legacy() and file() use it to reach a key's original bytes, falling back to the key as it
 * stands when it is not an escaped text.
 */
#include "core/path_key.h"

#include "core/unicode.h"

namespace fs = std::filesystem;

namespace path_key {

std::string escaped(std::string_view text) {
  if (unicode::valid_utf8(text)) return std::string(text);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    char32_t c = unicode::next(text, i);
    std::string_view piece = text.substr(start, i - start);
    // A U+FFFD that the text really holds is the three bytes EF BF BD and is kept; any other piece
    // read as U+FFFD is invalid bytes, so the bytes 61 FF become a\xFF.
    if (c == 0xFFFD && piece != "\xef\xbf\xbd") {
      for (unsigned char b : piece) {
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out.append(piece);
    }
  }
  return out;
}

std::optional<std::string> unescaped(std::string_view text) {
  auto hex = [](char h) -> int {
    if (h >= '0' && h <= '9') return h - '0';
    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && hex(text[i + 2]) >= 0 && hex(text[i + 3]) >= 0) {
      out += char(hex(text[i + 2]) * 16 + hex(text[i + 3]));
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  if (unicode::valid_utf8(out)) return std::nullopt;
  return out;
}

std::string legacy(std::string_view key) {
  auto bytes = unescaped(key);
  return bytes ? unicode::to_valid_utf8(*bytes) : std::string(key);
}

fs::path file(std::string_view key) {
  std::error_code ec;
  fs::path as_is{std::string(key)};
  // A path of UTF-8 may itself contain the characters \xFF, so the name as written is tried before
  // its escapes are decoded.
  if (fs::exists(as_is, ec)) return as_is;
  auto bytes = unescaped(key);
  return bytes ? fs::path(*bytes) : as_is;
}

}  // namespace path_key
