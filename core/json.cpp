/*
 * Turns JSON text into Json values and answers small questions about finished ones. parse runs a
 * Reader over the whole text; the objects it meets are gathered in an ObjectBuilder, whose take
 * settles repeated keys before it fills the ordered object in one pass. kind_name and strings_of
 * only look at a value.
 */
#include "core/json.h"

#include <bit>
#include <limits>

#include "core/json_reader.h"

Result<Json> json::parse(std::string_view text) {
  Reader r(text);
  Json v = r.value();
  r.finish();
  if (!r.ok()) return r.error();
  return v;
}

Json json::ObjectBuilder::take() {
  auto& m = members_;
  const std::size_t n = m.size();
  // Each later member of a key already seen gives its value to the first
  // and goes.
  std::vector<bool> gone;
  // gone stays empty until the first repeat, so an object with distinct keys does not allocate it.
  std::size_t dropped = 0;
  auto repeat = [&](std::size_t first, std::size_t later) {
    m[first].second = std::move(m[later].second);
    if (gone.empty()) gone.resize(n);
    gone[later] = true;
    ++dropped;
  };
  if (n <= 16) {
    for (std::size_t j = 1; j < n; ++j)
      for (std::size_t i = 0; i < j; ++i)
        if ((gone.empty() || !gone[i]) && m[i].first == m[j].first) {
          repeat(i, j);
          break;
        }
  } else {
    // Open addressing over the members' places, at most half full.
    const std::size_t mask = std::bit_ceil(2 * n) - 1;
    constexpr auto kFree = std::numeric_limits<std::size_t>::max();
    // With 17 members mask is 63: 64 slots, so a probe meets a free one and ends.
    std::vector<std::size_t> slots(mask + 1, kFree);
    for (std::size_t j = 0; j < n; ++j) {
      std::size_t h = std::hash<std::string_view>()(m[j].first) & mask;
      while (slots[h] != kFree && m[slots[h]].first != m[j].first) h = (h + 1) & mask;
      // A slot keeps the first place of its key, so a third occurrence also overwrites the first
      // member.
      if (slots[h] == kFree)
        slots[h] = j;
      else
        repeat(slots[h], j);
    }
  }
  Json out = Json::object();
  // emplace_back looks for no equal key, so repeats must be settled by now: a:1, b:2, a:3 comes
  // out as a:3, b:2.
  auto& members = out.get_ref<Json::object_t&>();
  members.reserve(n - dropped);
  for (std::size_t j = 0; j < n; ++j)
    if (gone.empty() || !gone[j]) members.emplace_back(std::move(m[j].first), std::move(m[j].second));
  m.clear();
  return out;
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
