// The dictionary tool: shows or saves the library's dictionary as JSON.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary_file.h"
#include "core/json.h"

namespace dict_tool {

// {"error": message, "kind": section or null, "index": position or null}.
Json invalid_json(const dictionary_file::Invalid& invalid);

struct Outcome {
  std::string out, err;
  int status = 0;
};

// One run: `args` without the program's name; `input` is read only by save.
Outcome run(const std::vector<std::string>& args, const std::function<std::string()>& input);

}  // namespace dict_tool
