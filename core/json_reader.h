// A pull reader over JSON text, for reading records straight from a file's
// text and for building Json values. The first problem is kept with its line
// and column; after it every call is a no-op that returns a default, so a
// reader can read a whole record and look at ok() once at the end.
//
// Records are read with read_fields: an object whose known keys are matched
// exactly (unknown keys skipped, a known key twice an error unless the later
// value is to count), or a list giving the fields by position.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "core/json.h"

namespace json {

enum class Kind { null, boolean, number, string, list, object, end, invalid };

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool ok() const { return ok_; }
  // The first problem, naming its line and column.
  Error error() const;
  // Records a problem at the start of the value under the cursor.
  [[gnu::cold]] void fail(std::string_view message);

  // The kind of the next value (white space skipped).
  Kind peek() {
    if (!ok_) return Kind::invalid;
    skip_ws();
    if (pos_ >= text_.size()) return Kind::end;
    switch (text_[pos_]) {
      case 'n': return Kind::null;
      case 't':
      case 'f': return Kind::boolean;
      case '"': return Kind::string;
      case '[': return Kind::list;
      case '{': return Kind::object;
      case '-':
      case '0' ... '9': return Kind::number;
      default: return Kind::invalid;
    }
  }
  // Consumes a null and says so; anything else is left in place.
  bool null();

  void text(std::string& out);
  std::string text() {
    std::string s;
    text(s);
    return s;
  }
  double number();
  int64_t integer();
  int64_t integer_in(int64_t lo, int64_t hi);
  bool boolean();

  // Optional members: null reads as absent.
  void opt_text(std::optional<std::string>& out) {
    if (null()) return out.reset();
    text(out.emplace());
  }
  // The same into a type an optional text is assigned to (Boxed, Interned).
  template <class Out>
  void opt_text(Out& out) {
    std::optional<std::string> read;
    opt_text(read);
    out = std::move(read);
  }
  void opt_number(std::optional<double>& out) {
    if (null()) return out.reset();
    out = number();
  }
  void opt_boolean(std::optional<bool>& out) {
    if (null()) return out.reset();
    out = boolean();
  }

  // A list: element() reads one element each time it is called.
  template <class F>
  void list(F&& element) {
    if (!begin_list()) return;
    while (next_element()) element();
  }
  // An object: member(key) reads the value of each member in turn. The key
  // is valid until the next read.
  template <class F>
  void object(F&& member) {
    if (!begin_object()) return;
    std::string_view key;
    while (next_key(key)) member(key);
  }

  bool begin_list();
  bool next_element();
  bool begin_object();
  bool next_key(std::string_view& key);

  // Skips one value of any kind (checking its syntax).
  void skip();
  // The next value as Json; a key given twice keeps the later value, at the
  // place of the first.
  Json value();
  // Only white space may follow.
  void finish();

  size_t position() const { return pos_; }
  // Bytes of text after the cursor (for sizing lists up front).
  size_t remaining() const { return text_.size() - pos_; }

  // A number as scanned: its text and, for up to 19 digits, the digits as
  // one integer.
  struct Number {
    std::string_view text;
    bool integer = true;  // no fraction, no exponent
    bool exponent = false;
    bool negative = false;
    uint64_t mantissa = 0;
    int digits = 0;
    int frac = 0;  // digits after the point
  };

 private:
  void skip_ws() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') break;
      ++pos_;
    }
  }
  [[gnu::cold]] void fail_at(size_t pos, std::string_view message);
  [[gnu::cold]] void type_error(const char* expected);
  bool expect_literal(std::string_view word);
  // Reads a string's contents after the opening quote; plain strings come
  // back as a view of the text, others are decoded into buf.
  bool scan_string(std::string_view& view, std::string& buf);
  // Checks a number's syntax from pos_ and scans it.
  bool scan_number(Number& num);
  bool begin(Kind kind, const char* expected);
  // Steps to the next item of a container (comma checked); false at its end
  // (consumed) or on a problem.
  bool next_item(char close, bool& first);
  bool member_key(std::string_view& key);
  // Calls item(key) for each element or member of the container at pos_.
  template <class F>
  void items(Kind kind, int depth, F&& item);
  Json value_at(int depth);
  void skip_at(int depth);

  std::string_view text_;
  size_t pos_ = 0;
  bool ok_ = true;
  size_t error_pos_ = 0;
  std::string error_;
  std::string key_buf_;
  int depth_ = 0;
  // Per container level: whether the first element/member was read.
  uint64_t first_bits_ = 0;
};

enum class Duplicates { fail, last_wins };

// Reads a record: an object or a positional list. read_field(i) reads the
// value of the field names[i]. A list longer than names fails.
template <class F>
void read_fields(Reader& r, std::span<const std::string_view> names, Duplicates dups, F&& read_field) {
  Kind k = r.peek();
  if (k == Kind::object) {
    uint64_t seen = 0;
    r.object([&](std::string_view key) {
      for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].size() != key.size() || names[i][0] != key[0] || names[i] != key) continue;
        if ((seen >> i) & 1 && dups == Duplicates::fail) {
          r.fail(fmt::format("duplicate field `{}`", key));
          return;
        }
        seen |= uint64_t{1} << i;
        read_field(i);
        return;
      }
      r.skip();
    });
  } else if (k == Kind::list) {
    size_t i = 0;
    r.list([&] {
      if (i == names.size()) {
        r.fail(fmt::format("invalid length, expected a list of {} fields", names.size()));
        return;
      }
      read_field(i++);
    });
  } else if (r.ok()) {
    r.fail("expected an object");
  }
}

// Parses a whole text as one record with read(Reader&, T&).
template <class T, class F>
Result<T> parse_record(std::string_view text, F&& read) {
  Reader r(text);
  T out{};
  read(r, out);
  r.finish();
  if (!r.ok()) return r.error();
  return out;
}

}  // namespace json
