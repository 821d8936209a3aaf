#include "core/json.h"

#include "core/json_reader.h"

Result<Json> json::parse(std::string_view text) {
  Reader r(text);
  Json v = r.value();
  r.finish();
  if (!r.ok()) return r.error();
  return v;
}

const char* json::kind_name(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "a value";
  }
}

std::vector<std::string> json::strings_of(const Json& object, const char* key) {
  std::vector<std::string> out;
  const Json* list = member(object, key);
  if (list == nullptr || !list->is_array()) return out;
  for (const Json& item : *list)
    if (item.is_string()) out.push_back(item.get<std::string>());
  return out;
}
