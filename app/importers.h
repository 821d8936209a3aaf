// The importers' state: which import sources have a running import.
#pragma once

#include <set>
#include <string>

struct Importers {
  std::set<std::string> running;
};
