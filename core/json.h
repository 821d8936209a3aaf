// JSON values as the system keeps them: ordered objects, three number kinds.
// json::parse turns text into a value; a key given twice keeps its later
// value at the place of the first. Parse errors name line and column.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/error.h"

using Json = nlohmann::ordered_json;

namespace json {

// One JSON value; only white space may follow it.
Result<Json> parse(std::string_view text);

// The JSON type of a value in words ("a string", "an object", ...), for
// error messages.
const char* kind_name(const Json& value);

// The member under `key`, or null when there is none or `object` is not an
// object.
inline const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Builds an object member by member in time linear in its members (an
// ordered object's own insert searches every member): a key given twice
// keeps its later value at the place of the first.
class ObjectBuilder {
 public:
  void put(std::string key, Json value) { members_.emplace_back(std::move(key), std::move(value)); }
  Json take();

 private:
  std::vector<std::pair<std::string, Json>> members_;
};

// The texts of the array under `key`, in order, other items skipped; empty
// when there is no such array.
std::vector<std::string> strings_of(const Json& object, const char* key);

// Tells the bytes of JSON text that lie in a string (its quotes included)
// from the rest, for scans that must not look inside strings. Feed every
// byte in order; bytes skipped unseen must not be quotes or backslashes.
class StringScan {
 public:
  bool in_string(char c) {
    if (inside_) {
      if (escaped_)
        escaped_ = false;
      else if (c == '\\')
        escaped_ = true;
      else if (c == '"')
        inside_ = false;
      return true;
    }
    inside_ = c == '"';
    return inside_;
  }

 private:
  bool inside_ = false, escaped_ = false;
};

}  // namespace json
