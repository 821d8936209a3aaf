/*
 * Renders a JSON value as indented text by recursion, appending to one string, and hands finished
 * bytes to the files helpers for replacing a target.
 */
#include "core/state_file.h"

#include <algorithm>
#include <vector>

#include "core/files.h"

void state_file::write(const Json& v, size_t depth, std::string& out) {
  if (v.is_object()) {
    // Sorting pointers gives the key order without copying the members or touching the value.
    std::vector<const Json::object_t::value_type*> members;
    members.reserve(v.size());
    for (const auto& m : v.get_ref<const Json::object_t&>()) members.push_back(&m);
    std::sort(members.begin(), members.end(),
              [](auto* a, auto* b) { return a->first < b->first; });
    out += "{\n";
    // An empty object still spans lines: at depth 0 it is "{", a blank line and "}".
    if (members.empty()) out += '\n';
    for (size_t i = 0; i < members.size(); ++i) {
      out.append(2 * (depth + 1), ' ');
      files::write_string(members[i]->first, out);
      out += " : ";
      write(members[i]->second, depth + 1, out);
      out += i + 1 < members.size() ? ",\n" : "\n";
    }
    // The opening brace got no indent here, since the caller had already placed it after a key or
    // indent.
    out.append(2 * depth, ' ');
    out += '}';
  } else if (v.is_array()) {
    out += "[\n";
    if (v.empty()) out += '\n';
    for (size_t i = 0; i < v.size(); ++i) {
      out.append(2 * (depth + 1), ' ');
      write(v[i], depth + 1, out);
      out += i + 1 < v.size() ? ",\n" : "\n";
    }
    out.append(2 * depth, ' ');
    out += ']';
  } else {
    files::write_scalar(v, out);
  }
}

std::string state_file::render(const Json& value) {
  std::string out;
  write(value, 0, out);
  return out;
}

Result<> state_file::replace(const std::filesystem::path& target, std::string_view bytes) {
  return files::replace(target, bytes, "replacing {}");
}
