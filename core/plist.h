// Property lists in their XML form: a small reader of our own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/error.h"

namespace plist {

struct Value;
struct Entry;

// Entries in the order of the file. (Entry is a struct of its own, not a
// std::pair, so that clang can complete the recursive type.)
using Dict = std::vector<Entry>;
using Array = std::vector<Value>;

// An integer as written: it may not fit 64 bits.
struct Integer {
  enum class Fits { Signed, Unsigned, Neither };
  Fits fits = Fits::Signed;
  std::int64_t i = 0;   // when Signed
  std::uint64_t u = 0;  // when Unsigned (values above INT64_MAX)
};

// Seconds since 1970-01-01T00:00:00Z.
struct Date {
  std::int64_t seconds = 0;
};

struct Data {
  std::string bytes;
};

struct Uid {
  std::uint64_t value = 0;
};

struct Value {
  std::variant<Dict, Array, bool, Integer, double, std::string, Date, Data, Uid> v;

  template <class T>
  bool is() const { return std::holds_alternative<T>(v); }
  template <class T>
  const T& as() const { return std::get<T>(v); }
};

// A dictionary entry: its key and value, as a pair names them.
struct Entry {
  std::string first;
  Value second;
};

// Parses an XML property list (<plist> with one value inside, or a bare
// value). Errors name the line of the problem.
Result<Value> parse(std::string_view xml);

// The date in the property-list form: YYYY-MM-DDTHH:MM:SSZ.
std::string date_text(const Date& d);

}  // namespace plist
