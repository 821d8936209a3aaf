/*
 * Reads JSON text with one cursor that moves forward, either value by value for a caller who knows
 * the layout or as a whole Json tree. Callers look ahead with peek, which judges by the first
 * character alone; the scanners for literals, strings and numbers then check the rest and move the
 * cursor. There are two ways through containers: begin with next_element or next_key keeps its
 * state in depth_ and first_bits_, while skip_at and value_at recurse through items and keep
 * theirs on the call stack. Both share next_item and member_key for the punctuation. The first
 * failure clears ok_, and that ends the loops of both.
 */
#include "core/json_reader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/unicode.h"

namespace json {

namespace {

// Bounds the recursion of skip_at and value_at, and so the call stack. Levels already opened with
// begin count too: from depth_ 2, skip() accepts 126 more.
constexpr int kMaxDepth = 128;

// The offset of the first '"', '\\' or control character in p[0, n), or n;
// high, when still null, is set to the first byte at or above 0x80 passed
// on the way.
inline size_t find_special(const char* p, size_t n, const char*& high) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), space = _mm_set1_epi8(0x1f);
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // A control character c has max(c, 0x1f) == 0x1f.
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                               _mm_cmpeq_epi8(_mm_max_epu8(v, space), space));
    int mask = _mm_movemask_epi8(hit);
    int top = _mm_movemask_epi8(v);
    // High bytes count only when they come before the hit, as those after it may lie beyond the
    // closing quote. For a hit at 3 the mask is 0b111, the three bytes before it.
    if (mask) {
      size_t at = static_cast<size_t>(__builtin_ctz(mask));
      if (!high && (top & ((1 << at) - 1))) high = p + i + __builtin_ctz(top);
      return i + at;
    }
    if (top && !high) high = p + i + __builtin_ctz(top);
  }
#endif
  // The tail of fewer than 16 bytes, or the whole run without SSE2; a 16-byte load here would read
  // past n.
  for (; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (c == '"' || c == '\\' || c < 0x20) return i;
    if (c >= 0x80 && !high) high = p + i;
  }
  return n;
}

// The value of a scanned number. Underflow gives zero; overflow is an
// error (false).
bool to_double(const Reader::Number& num, double& v) {
  // Few digits and no exponent: the digits as an exact integer divided by
  // an exact power of ten is correctly rounded.
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // Fifteen digits stay below 2^53, so the mantissa converts exactly. 12.50 has mantissa 1250 and
  // frac 2, giving 1250 / 100 = 12.5. At least one digit stands before the point, so frac is at
  // most 14 and stays inside the table.
  if (!num.exponent && num.digits <= 15) {
    double x = static_cast<double>(num.mantissa);
    if (num.frac > 0) x /= kPow10[num.frac];
    v = num.negative ? -x : x;
    return true;
  }
  std::string_view d = num.text;
  auto res = std::from_chars(d.data(), d.data() + d.size(), v);
  if (res.ec == std::errc()) return true;
  if (res.ec != std::errc::result_out_of_range) return false;
  // from_chars reports overflow and underflow alike, so strtod tells them apart by size: 1e400
  // gives infinity and fails, 1e-400 gives a value near zero and passes. The copy is there because
  // strtod needs a terminated string.
  v = std::strtod(std::string(d).c_str(), nullptr);
  return std::abs(v) < 1;
}

// Whether a short run of bytes is well-formed UTF-8 (no overlongs, no
// surrogates, nothing above U+10FFFF).
bool utf8_ok(const unsigned char* p, const unsigned char* end) {
  while (p < end) {
    // Runs of ASCII, eight bytes at a time.
    uint64_t word;
    while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ull) == 0)) p += 8;
    if (p == end) break;
    unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int n;
    uint32_t cp;
    if (c >= 0xc2 && c <= 0xdf) {
      n = 1;
      cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      n = 2;
      cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The lead byte and its n continuation bytes must all lie before end, or the loop below would
    // read past it.
    if (end - p <= n) return false;
    for (int i = 1; i <= n; ++i) {
      if ((p[i] & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3f);
    }
    // The lead byte alone does not rule these out: e0 80 80 decodes to 0, an overlong form, and ed
    // a0 80 to 0xd800, a surrogate. Two-byte overlongs are already excluded by starting at 0xc2.
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10ffff)) || (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    p += n + 1;
  }
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Line and column are worked out here from the kept byte offset, so reading itself does not count
// lines. UTF-8 continuation bytes add no column: after a two-byte letter at the start of a line
// the column is 2.
Error Reader::error() const {
  size_t line = 1, column = 1;
  size_t end = std::min(error_pos_, text_.size());
  for (size_t i = 0; i < end; ++i) {
    char c = text_[i];
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) {
      ++column;
    }
  }
  return Error::msg("{} at line {} column {}", error_, line, column);
}

// Keeps the first problem and ignores later ones, so callers may report a general error after a
// more exact one without replacing it.
void Reader::fail_at(size_t pos, std::string_view message) {
  if (!ok_) return;
  ok_ = false;
  error_pos_ = pos;
  error_ = message;
}

void Reader::fail(std::string_view message) {
  skip_ws();
  fail_at(pos_, message);
}

// Called when peek gave another kind than wanted. After an earlier failure peek answers invalid,
// so ok_ is tested before the kind is put into words. Missing or malformed input is reported as a
// syntax error instead of a wrong type.
void Reader::type_error(const char* expected) {
  Kind k = peek();
  if (!ok_) return;
  const char* got = "";
  switch (k) {
    case Kind::null: got = "null"; break;
    case Kind::boolean: got = "a boolean"; break;
    case Kind::number: got = "a number"; break;
    case Kind::string: got = "a string"; break;
    case Kind::list: got = "a list"; break;
    case Kind::object: got = "an object"; break;
    case Kind::end: fail("unexpected end of input"); return;
    case Kind::invalid: fail("expected a value"); return;
  }
  fail(fmt::format("invalid type: {}, expected {}", got, expected));
}

// peek saw only the first letter, so the whole word is compared here; substr shortens at the end
// of the text, and a cut-off word compares unequal. A letter after the word, as in nullx, is left
// for the next step to reject.
bool Reader::expect_literal(std::string_view word) {
  if (text_.substr(pos_, word.size()) != word) {
    fail_at(pos_, "expected a value");
    return false;
  }
  pos_ += word.size();
  return true;
}

bool Reader::null() {
  if (peek() != Kind::null) return false;
  return expect_literal("null");
}

// On success the cursor is after the closing quote. view points into the text, or into buf when
// there was an escape, and so lasts only as long as buf is unchanged. Callers compare data() to
// learn which it was.
bool Reader::scan_string(std::string_view& view, std::string& buf) {
  // pos_ is just after the opening quote.
  const char* base = text_.data();
  size_t start = pos_, n = text_.size();
  size_t i = pos_;
  const char* high = nullptr;
  // Bytes above ASCII must form UTF-8 (outside strings they are no JSON);
  // the ASCII before the first of them needs no look.
  auto checked = [&](size_t end) {
    auto* u = reinterpret_cast<const unsigned char*>(text_.data());
    if (high && !utf8_ok(reinterpret_cast<const unsigned char*>(high), u + end)) {
      fail_at(start, "invalid UTF-8 in a string");
      return false;
    }
    return true;
  };
  i += find_special(base + i, n - i, high);
  if (i < n) {
    unsigned char c = base[i];
    if (c == '"') {
      if (!checked(i)) return false;
      view = text_.substr(start, i - start);
      pos_ = i + 1;
      return true;
    }
    if (c < 0x20) {
      fail_at(i, "control character in a string");
      return false;
    }
  }
  if (i >= n) {
    fail_at(n, "unexpected end of input in a string");
    return false;
  }
  // Escapes: decode into buf.
  buf.assign(base + start, i - start);
  // buf now holds everything before the first backslash. Each turn handles the closing quote, one
  // escape, or a run of plain bytes copied at once.
  while (i < n) {
    unsigned char c = base[i];
    if (c == '"') {
      if (!checked(i)) return false;
      view = buf;
      pos_ = i + 1;
      return true;
    }
    if (c < 0x20) {
      fail_at(i, "control character in a string");
      return false;
    }
    if (c != '\\') {
      size_t run = find_special(base + i, n - i, high);
      buf.append(base + i, run);
      i += run;
      continue;
    }
    // A backslash as the last byte has nothing to escape; leaving the loop reports the unexpected
    // end.
    if (i + 1 >= n) break;
    char e = base[i + 1];
    i += 2;
    switch (e) {
      case '"': buf += '"'; break;
      case '\\': buf += '\\'; break;
      case '/': buf += '/'; break;
      case 'b': buf += '\b'; break;
      case 'f': buf += '\f'; break;
      case 'n': buf += '\n'; break;
      case 'r': buf += '\r'; break;
      case 't': buf += '\t'; break;
      case 'u': {
        auto read4 = [&](size_t at, uint32_t& out) {
          if (at + 4 > n) return false;
          out = 0;
          for (size_t k = 0; k < 4; ++k) {
            int h = hex_value(base[at + k]);
            if (h < 0) return false;
            out = out << 4 | static_cast<uint32_t>(h);
          }
          return true;
        };
        uint32_t cp;
        if (!read4(i, cp)) {
          fail_at(i, "invalid escape");
          return false;
        }
        i += 4;
        // i is past the four digits, so i - 6 is the backslash that began the escape.
        if (cp >= 0xdc00 && cp <= 0xdfff) {
          fail_at(i - 6, "lone trailing surrogate in a string");
          return false;
        }
        if (cp >= 0xd800 && cp <= 0xdbff) {
          uint32_t lo;
          if (i + 2 > n || base[i] != '\\' || base[i + 1] != 'u' || !read4(i + 2, lo) || lo < 0xdc00 ||
              lo > 0xdfff) {
            fail_at(i - 6, "lone leading surrogate in a string");
            return false;
          }
          i += 6;
          cp = 0x10000 + ((cp - 0xd800) << 10) + (lo - 0xdc00);
        }
        unicode::append(buf, static_cast<char32_t>(cp));
        break;
      }
      default: fail_at(i - 2, "invalid escape"); return false;
    }
  }
  fail_at(n, "unexpected end of input in a string");
  return false;
}

void Reader::text(std::string& out) {
  if (peek() != Kind::string) return type_error("a string");
  ++pos_;
  std::string_view v;
  if (scan_string(v, out)) {
    // out served as the decoding buffer, so a string with escapes is already in place; a plain one
    // is a view of the text and is copied. After a failure out may hold part of the string.
    if (v.data() != out.data()) out.assign(v);
  }
}

// Moves the cursor only when the syntax holds. For -0.05e3 it gives negative, mantissa 5, digits 3
// and frac 2; leading zeros count as digits and the exponent's digits do not. A long number wraps
// mantissa, so it may be used only after a check of digits.
bool Reader::scan_number(Number& num) {
  size_t start = pos_, i = pos_, n = text_.size();
  const char* s = text_.data();
  num = Number{};
  auto digit = [&](size_t at) { return at < n && s[at] >= '0' && s[at] <= '9'; };
  auto take = [&] {
    num.mantissa = num.mantissa * 10 + static_cast<uint64_t>(s[i] - '0');
    ++num.digits;
    ++i;
  };
  if (i < n && s[i] == '-') {
    num.negative = true;
    ++i;
  }
  if (!digit(i)) {
    fail_at(i, "invalid number");
    return false;
  }
  // A leading zero stands alone: in 012 the number ends after the 0, and the 1 is left for the
  // next step to reject.
  if (s[i] == '0') {
    take();
  } else {
    while (digit(i)) take();
  }
  if (i < n && s[i] == '.') {
    num.integer = false;
    ++i;
    if (!digit(i)) {
      fail_at(i, "invalid number");
      return false;
    }
    int before = num.digits;
    while (digit(i)) take();
    num.frac = num.digits - before;
  }
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    num.integer = false;
    num.exponent = true;
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digit(i)) {
      fail_at(i, "invalid number");
      return false;
    }
    while (digit(i)) ++i;
  }
  num.text = text_.substr(start, i - start);
  pos_ = i;
  return true;
}

double Reader::number() {
  if (peek() != Kind::number) {
    type_error("a number");
    return 0;
  }
  size_t at = pos_;
  Number num;
  if (!scan_number(num)) return 0;
  double v = 0;
  if (!to_double(num, v)) {
    fail_at(at, "number out of range");
    return 0;
  }
  return v;
}

int64_t Reader::integer() {
  if (peek() != Kind::number) {
    type_error("an integer");
    return 0;
  }
  size_t at = pos_;
  Number num;
  if (!scan_number(num)) return 0;
  if (!num.integer) {
    fail_at(at, "invalid type: floating point number, expected an integer");
    return 0;
  }
  // Eighteen digits are below 10^18 and fit int64_t, so the mantissa is the value. Longer numbers
  // go through from_chars, which checks the range with the sign included, so the lowest int64_t is
  // still read.
  if (num.digits <= 18) {
    auto m = static_cast<int64_t>(num.mantissa);
    return num.negative ? -m : m;
  }
  int64_t v = 0;
  auto res = std::from_chars(num.text.data(), num.text.data() + num.text.size(), v);
  if (res.ec != std::errc()) {
    fail_at(at, "invalid value: integer out of range");
    return 0;
  }
  return v;
}

int64_t Reader::integer_in(int64_t lo, int64_t hi) {
  // The place is taken after the white space, so a range error points at the number and not at the
  // gap before it.
  size_t at = (skip_ws(), pos_);
  int64_t v = integer();
  if (ok_ && (v < lo || v > hi)) {
    fail_at(at, fmt::format("invalid value: integer `{}`, expected an integer from {} to {}", v, lo, hi));
    return 0;
  }
  return v;
}

bool Reader::boolean() {
  if (peek() != Kind::boolean) {
    type_error("a boolean");
    return false;
  }
  if (text_[pos_] == 't') return expect_literal("true");
  expect_literal("false");
  return false;
}

bool Reader::begin(Kind kind, const char* expected) {
  if (peek() != kind) {
    type_error(expected);
    return false;
  }
  // first_bits_ has one bit a level, and a 65th level would shift beyond its 64 bits.
  if (depth_ >= 64) {
    fail("nested too deeply");
    return false;
  }
  ++pos_;
  ++depth_;
  // Level 1 uses bit 0. A set bit means that no item was read yet, so next_item asks for no comma.
  first_bits_ |= uint64_t{1} << (depth_ - 1);
  return true;
}

bool Reader::begin_list() { return begin(Kind::list, "a list"); }
bool Reader::begin_object() { return begin(Kind::object, "an object"); }

// false means either the end or a problem, and ok_ tells which. On true the cursor is before the
// item, which the caller must consume before the next call.
bool Reader::next_item(char close, bool& first) {
  skip_ws();
  if (pos_ >= text_.size()) {
    fail_at(pos_, "unexpected end of input");
    return false;
  }
  if (text_[pos_] == close) {
    ++pos_;
    return false;
  }
  if (!first) {
    if (text_[pos_] != ',') {
      fail_at(pos_, close == ']' ? "expected `,` or `]`" : "expected `,` or `}`");
      return false;
    }
    ++pos_;
    skip_ws();
    // A closing bracket straight after a comma is caught here, where it can be named; the value
    // reader would only say that a value was expected.
    if (pos_ < text_.size() && text_[pos_] == close) {
      fail_at(pos_, "trailing comma");
      return false;
    }
  }
  first = false;
  return true;
}

// A key with escapes is decoded into key_buf_, which the next such key, or a skipped string,
// overwrites.
bool Reader::member_key(std::string_view& key) {
  skip_ws();
  if (pos_ >= text_.size() || text_[pos_] != '"') {
    fail_at(pos_, "key must be a string");
    return false;
  }
  ++pos_;
  if (!scan_string(key, key_buf_)) return false;
  skip_ws();
  if (pos_ >= text_.size() || text_[pos_] != ':') {
    fail_at(pos_, "expected `:`");
    return false;
  }
  ++pos_;
  return true;
}

// Needs a container opened by begin_list and not yet finished, since the shift takes depth_ to be
// at least 1. The level is closed when next_item returns false, so the caller has no end call to
// make.
bool Reader::next_element() {
  if (!ok_) return false;
  uint64_t bit = uint64_t{1} << (depth_ - 1);
  bool first = first_bits_ & bit;
  if (!next_item(']', first)) {
    --depth_;
    return false;
  }
  first_bits_ &= ~bit;
  return true;
}

bool Reader::next_key(std::string_view& key) {
  if (!ok_) return false;
  uint64_t bit = uint64_t{1} << (depth_ - 1);
  bool first = first_bits_ & bit;
  if (!next_item('}', first) || !member_key(key)) {
    --depth_;
    return false;
  }
  first_bits_ &= ~bit;
  return true;
}

// Leaves depth_ and first_bits_ alone: depth comes as an argument and first is a local, so nesting
// here may go beyond the 64 levels of begin. For a list, item gets an empty key.
template <class F>
void Reader::items(Kind kind, int depth, F&& item) {
  if (depth >= kMaxDepth) return fail("nested too deeply");
  bool is_list = kind == Kind::list;
  char close = is_list ? ']' : '}';
  ++pos_;
  bool first = true;
  std::string_view key;
  while (ok_ && next_item(close, first)) {
    if (!is_list && !member_key(key)) return;
    item(key);
  }
}

void Reader::skip_at(int depth) {
  Kind k = peek();
  switch (k) {
    case Kind::null: expect_literal("null"); return;
    case Kind::boolean: boolean(); return;
    // Only the syntax is checked, so a skipped 1e400 passes although number() would refuse it.
    case Kind::number: {
      Number num;
      scan_number(num);
      return;
    }
    case Kind::string: {
      ++pos_;
      std::string_view v;
      scan_string(v, key_buf_);
      return;
    }
    case Kind::list:
    case Kind::object: return items(k, depth, [&](std::string_view) { skip_at(depth + 1); });
    case Kind::end: return fail("unexpected end of input");
    case Kind::invalid: return fail("expected a value");
  }
}

void Reader::skip() { skip_at(depth_); }

Json Reader::value_at(int depth) {
  Kind k = peek();
  switch (k) {
    case Kind::null: expect_literal("null"); return nullptr;
    case Kind::boolean: return boolean();
    case Kind::number: {
      size_t at = pos_;
      Number num;
      if (!scan_number(num)) return nullptr;
      const char* b = num.text.data();
      const char* e = b + num.text.size();
      // Integers keep their kind: negative ones become int64_t, others uint64_t. One that fits
      // neither, such as 18446744073709551616, falls through and is kept as a double.
      if (num.integer) {
        if (num.negative) {
          int64_t v;
          if (std::from_chars(b, e, v).ec == std::errc()) return v;
        } else {
          uint64_t v;
          if (std::from_chars(b, e, v).ec == std::errc()) return v;
        }
      }
      double v = 0;
      if (!to_double(num, v)) {
        fail_at(at, "number out of range");
        return nullptr;
      }
      return v;
    }
    case Kind::string: {
      ++pos_;
      std::string_view v;
      std::string buf;
      if (!scan_string(v, buf)) return nullptr;
      // Equal pointers mean the string was decoded into buf, which can be moved; otherwise v still
      // refers to the text and must be copied.
      if (v.data() == buf.data()) return Json(std::move(buf));
      return Json(std::string(v));
    }
    case Kind::list: {
      Json out = Json::array();
      auto& elements = out.get_ref<Json::array_t&>();
      items(k, depth, [&](std::string_view) {
        Json e = value_at(depth + 1);
        // A failed element comes back as null and must not be stored as if it had been read.
        if (ok_) elements.push_back(std::move(e));
      });
      if (!ok_) return nullptr;
      return out;
    }
    case Kind::object: {
      ObjectBuilder out;
      items(k, depth, [&](std::string_view kv) {
        // Reading the value may overwrite key_buf_, to which kv may point, so the key is copied
        // first.
        std::string key(kv);
        Json v = value_at(depth + 1);
        if (ok_) out.put(std::move(key), std::move(v));
      });
      if (!ok_) return nullptr;
      return out.take();
    }
    case Kind::end: fail("unexpected end of input"); return nullptr;
    case Kind::invalid: fail("expected a value"); return nullptr;
  }
  return nullptr;
}

Json Reader::value() { return value_at(depth_); }

// Catches what a scanner left behind at the top level: for 012 the number 0 is read and the error
// names column 2.
void Reader::finish() {
  if (!ok_) return;
  skip_ws();
  if (pos_ < text_.size()) fail_at(pos_, "trailing characters");
}

}  // namespace json
