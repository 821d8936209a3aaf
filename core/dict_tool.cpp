/*
 * Carries out one show or save command on the dictionary and returns the text and exit status for
 * the caller to deliver. Both results and save's errors go to `out` as one line of JSON; only the
 * usage text goes to `err`.
 */
#include "core/dict_tool.h"

#include "core/companion_home.h"

namespace dict_tool {
namespace {

// Invalid UTF-8 is replaced with U+FFFD; the default handler would throw instead.
std::string line(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

}  // namespace

Json invalid_json(const dictionary_file::Invalid& invalid) {
  Json o = Json::object();
  o["error"] = invalid.error;
  o["kind"] = invalid.kind ? Json(*invalid.kind) : Json(nullptr);
  o["index"] = invalid.index ? Json(*invalid.index) : Json(nullptr);
  return o;
}

Outcome run(const std::vector<std::string>& args, const std::function<std::string()>& input) {
  Paths paths = Paths::from_environment();
  (void)Paths::settle_dictionary(paths);  // a failure changes nothing that follows
  std::string command = args.empty() ? "show" : args.front();
  Outcome o;
  if (command == "show") {
    o.out = line(dictionary_file::load(paths.dictionary));
    return o;
  }
  if (command == "save") {
    auto value = json::parse(input());
    if (!value) {
      // A syntax error belongs to no section or entry, so `kind` and `index` come out null.
      o.out = line(invalid_json({"not JSON: " + value.error().full(), std::nullopt, std::nullopt}));
      o.status = 1;
      return o;
    }
    auto saved = dictionary_file::save(*value, paths.dictionary);
    if (!saved) {
      o.out = line(invalid_json(saved.error()));
      o.status = 1;
      return o;
    }
    // Prints what save returned, not the input as it was given.
    o.out = line(*saved);
    return o;
  }
  o.err = "usage: kavro-dict show | save < dictionary.json\n";
  o.status = 1;
  return o;
}

}  // namespace dict_tool
