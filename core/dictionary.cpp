/*
 * Turns the dictionary's YAML text into people and terms, checking the type of each field it
 * reads. Dictionary::parse converts the text to a JSON value, section walks each list, and person
 * or term builds one entry through the field helpers. A `where` text grows along the way, so an
 * error names its spot, as in "people[2].heard_as[0]". The first error ends the parse, and no
 * partial dictionary is returned.
 */
#include "core/dictionary.h"

#include "core/dictionary_file.h"
#include "core/files.h"
#include "core/json.h"
#include "core/yaml_json.h"

namespace dictionary_file {
namespace {

// Words the value for an error message; dump keeps the quotes around a string, so the text "5" and
// the number 5 read differently.
std::string found(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "unit value";
    case Json::value_t::boolean: return fmt::format("boolean `{}`", v.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return fmt::format("integer `{}`", v.dump());
    case Json::value_t::number_float: return fmt::format("floating point `{}`", v.dump());
    case Json::value_t::string: return fmt::format("string {}", v.dump());
    case Json::value_t::array: return "sequence";
    default: return "map";
  }
}

Error invalid(const Json& v, std::string_view expected, std::string_view where) {
  // `where` is empty only for the document itself, which has no path to name.
  if (where.empty()) return Error::msg("invalid type: {}, expected {}", found(v), expected);
  return Error::msg("{}: invalid type: {}, expected {}", where, found(v), expected);
}

using json::member;

// A missing key and a null both mean none. Nothing is converted: `notes: 5` in the first person
// fails with "people[0].notes: invalid type: integer `5`, expected a string".
Result<std::optional<std::string>> optional_text(const Json& entry, const char* key,
                                                 const std::string& where) {
  const Json* v = member(entry, key);
  if (!v || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string()) return invalid(*v, "a string", fmt::format("{}.{}", where, key));
  return std::optional<std::string>{v->get<std::string>()};
}

Result<std::string> required_text(const Json& entry, const char* key, const std::string& where) {
  const Json* v = member(entry, key);
  if (!v) return Error::msg("{}: missing field `{}`", where, key);
  // Null fails here too, unlike in optional_text, but an empty string passes.
  if (!v->is_string()) return invalid(*v, "a string", fmt::format("{}.{}", where, key));
  return v->get<std::string>();
}

Result<std::vector<std::string>> spellings(const Json& entry, const char* key, const std::string& where) {
  std::vector<std::string> out;
  const Json* v = member(entry, key);
  if (!v || v->is_null()) return out;
  std::string at = fmt::format("{}.{}", where, key);
  if (!v->is_array()) return invalid(*v, "a sequence", at);
  for (size_t i = 0; i < v->size(); ++i) {
    // One wrong item fails the whole list instead of being dropped.
    if (!(*v)[i].is_string()) return invalid((*v)[i], "a string", fmt::format("{}[{}]", at, i));
    out.push_back((*v)[i].get<std::string>());
  }
  return out;
}

Result<Person> person(const Json& v, const std::string& where) {
  if (!v.is_object()) return invalid(v, "struct Person", where);
  Person p;
  p.name = TRY(required_text(v, "name", where));
  if (const Json* me = member(v, "me")) {
    // A key that is present must hold a boolean, so null is an error here; a missing key leaves
    // the field's default.
    if (!me->is_boolean()) return invalid(*me, "a boolean", where + ".me");
    p.me = me->get<bool>();
  }
  p.full_name = TRY(optional_text(v, "full_name", where));
  p.notes = TRY(optional_text(v, "notes", where));
  p.heard_as = TRY(spellings(v, "heard_as", where));
  p.heard_as_in_context = TRY(spellings(v, "heard_as_in_context", where));
  return p;
}

Result<Term> term(const Json& v, const std::string& where) {
  if (!v.is_object()) return invalid(v, "struct Term", where);
  Term t;
  t.term = TRY(required_text(v, "term", where));
  t.notes = TRY(optional_text(v, "notes", where));
  t.heard_as = TRY(spellings(v, "heard_as", where));
  t.heard_as_in_context = TRY(spellings(v, "heard_as_in_context", where));
  return t;
}

// `one` is person or term, called with the item and its path, counted from 0. A missing or null
// list gives an empty section.
template <class T, class F>
Result<std::vector<T>> section(const Json& doc, const char* key, F&& one) {
  std::vector<T> out;
  const Json* list = member(doc, key);
  if (!list || list->is_null()) return out;
  if (!list->is_array()) return invalid(*list, "a sequence", key);
  for (size_t i = 0; i < list->size(); ++i)
    out.push_back(TRY(one((*list)[i], fmt::format("{}[{}]", key, i))));
  return out;
}

}  // namespace

Result<Dictionary> Dictionary::parse(std::string_view text) {
  Json doc = TRY(parse_yaml(text));
  // A document without content is an empty dictionary, not an error.
  if (doc.is_null()) return Dictionary{};
  if (!doc.is_object()) return invalid(doc, "struct Dictionary", "");
  // Other top-level keys are not looked at, so they cause no error.
  Dictionary d;
  d.people = TRY(section<Person>(doc, "people", person));
  d.terms = TRY(section<Term>(doc, "terms", term));
  return d;
}

Result<Dictionary> Dictionary::load(const std::filesystem::path& path) {
  // A file that is not there gives an empty dictionary, so callers need no check of their own.
  if (!files::has_metadata(path)) return Dictionary{};
  std::string text = TRY(files::read_text(path));
  // Adds the file's path, which parse does not know, to its errors.
  return parse(text).context("parsing {}", path.string());
}

}  // namespace dictionary_file
