// kavro-dict: shows or saves the library's dictionary as JSON.
#include <cstdio>
#include <iostream>
#include <iterator>

#include "core/dict_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Input is passed as a function, so standard input is read only if run calls it.
  auto outcome = dict_tool::run(args, [] {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  });
  std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout);
  std::fwrite(outcome.err.data(), 1, outcome.err.size(), stderr);
  // Output that could not be written turns even a successful run into status 1.
  if (std::fflush(stdout) != 0) return 1;
  return outcome.status;
}
