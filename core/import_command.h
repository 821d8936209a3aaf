// The import command: its command line, the choice of importer, and the
// printed answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import_books.h"
#include "core/import_pocket.h"

namespace import_command {

enum class Service { Wispr, Pocket };

struct Arguments {
  Service service = Service::Wispr;
  bool dry_run = false;
  bool json = false;
};

// The parsed command line, or what to print and the status to end with
// (the help, or a usage error).
struct Parsed {
  std::optional<Arguments> arguments;
  std::string out, err;
  int status = 0;
};
Parsed parse(const std::vector<std::string>& args);

// The line with its control characters written as JSON writes them ("\n",
// "\u001b"), so a title cannot break or restyle the report.
std::string escaped_controls(std::string_view line);

// The answer as printed: one compact JSON line ({"imported": [ids],
// "report": [lines]}, and "left_out": [{"id", "name", "cause"}] when a
// recording was left out), or the report, each line with its control
// characters escaped.
std::string answer(const Imported& result, bool json);

// The whole program; the secret store lookup comes from the caller.
int main(const std::vector<std::string>& args, const importers::KeyLookup& keychain);

}  // namespace import_command
