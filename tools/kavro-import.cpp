// kavro-import: brings Wispr Flow meetings and Pocket recordings into the library.
#include "core/import_command.h"
#include "platform/secrets.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return import_command::main(args, [] {
    return platform::system_secrets().find(importers::POCKET_KEY_SERVICE, "");
  });
}
