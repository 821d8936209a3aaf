#include "core/json.h"

#include "core/json_reader.h"

Result<Json> json::parse(std::string_view text) {
  Reader r(text);
  Json v = r.value();
  r.finish();
  if (!r.ok()) return r.error();
  return v;
}

json::ObjectBuilder::ObjectBuilder()
    : out_(Json::object()),
      members_(&out_.get_ref<Json::object_t&>()),
      index_(0, KeyHash{members_}, KeyEq{members_}) {}

std::size_t json::ObjectBuilder::KeyHash::operator()(std::size_t i) const {
  return std::hash<std::string_view>()(members->begin()[i].first);
}

bool json::ObjectBuilder::KeyEq::operator()(std::size_t a, std::size_t b) const {
  return members->begin()[a].first == members->begin()[b].first;
}

void json::ObjectBuilder::put(std::string key, Json value) {
  // Few members are searched in place; past that every member is indexed.
  constexpr std::size_t kSearched = 16;
  auto& m = *members_;
  if (m.size() < kSearched) {
    for (auto& [k, v] : m)
      if (k == key) {
        v = std::move(value);
        return;
      }
    m.emplace_back(std::move(key), std::move(value));
    return;
  }
  if (index_.empty())
    for (std::size_t i = 0; i < m.size(); ++i) index_.insert(i);
  m.emplace_back(std::move(key), std::move(value));
  auto [at, added] = index_.insert(m.size() - 1);
  if (added) return;
  m.begin()[*at].second = std::move(m.back().second);
  m.pop_back();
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
