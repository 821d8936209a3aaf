/*
 * Turns dictionary YAML into ordered JSON and back, checking both directions. Reading parses the
 * text and reduces the result to two lists; the validating walk and the writer are driven by the
 * same section table, so their key order agrees. A save validates, rereads the current file,
 * renders, parses the rendered text again and compares, and writes to disk only once that
 * comparison holds. The one piece of changing state shared between calls is the last parsed text,
 * kept under a mutex.
 */
#include "core/dictionary_file.h"

#include <array>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "core/files.h"
#include "core/strings.h"
#include "core/unicode.h"
#include "core/words.h"
#include "core/yaml_json.h"

namespace dictionary_file {
namespace fs = std::filesystem;
namespace {

struct Section {
  const char* key;
  const char* name_key;
  std::vector<const char*> keys;
};

// The two sections in file order, each with its required name key and the
// order in which its keys are cleaned and written.
const std::array<Section, 2>& sections() {
  static const std::array<Section, 2> table = {{
      {"people", "name", {"name", "full_name", "me", "notes", "heard_as", "heard_as_in_context"}},
      {"terms", "term", {"term", "notes", "heard_as", "heard_as_in_context"}},
  }};
  return table;
}

Json empty_dictionary() { return Json{{"people", Json::array()}, {"terms", Json::array()}}; }

std::expected<void, std::string> replace(const fs::path& target, std::string_view bytes) {
  auto r = files::replace(target, bytes, "replacing {}");
  if (!r) return std::unexpected(r.error().full());
  return {};
}

// Takes any parse result: a section that is absent or not an array stays an empty list, other
// top-level keys are dropped, and the entries themselves are copied unchecked.
Json from_parsed(const Json& parsed) {
  Json out = empty_dictionary();
  if (!parsed.is_object()) return out;
  for (const auto& s : sections()) {
    auto it = parsed.find(s.key);
    if (it != parsed.end() && it->is_array()) out[s.key] = *it;
  }
  return out;
}

// Null, zero and empty values count as false, so `me: 0` clears the mark; the text "false" counts
// as true because it is not empty.
bool truthy(const Json& v) {
  if (v.is_null()) return false;
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) return v.get<int64_t>() != 0;
  if (v.is_number_unsigned()) return v.get<uint64_t>() != 0;
  if (v.is_number_float()) return v.get<double>() != 0.0;
  if (v.is_string()) return !v.get_ref<const std::string&>().empty();
  return !v.empty();  // array or object
}

std::string json_literal(const Json& v) {
  // Compact output keeps the value on one line, which render() needs. Invalid UTF-8 becomes a
  // replacement character instead of an exception, and the comparison in save() then refuses the
  // changed text.
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string value_text(const Json& v) {
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (!not_plain(s)) {
      // Trial parse for what not_plain() cannot tell: `a #b` would read back as `a`, so it fails
      // the comparison and is quoted. It calls yaml_json::parse directly, which leaves the text
      // cached by parse_yaml() in place.
      auto back = yaml_json::parse("k: " + s);
      if (back && *back == Json{{"k", s}}) return s;
    }
    return json_literal(v);
  }
  if (v.is_array()) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ", ";
      out += json_literal(v[i]);
    }
    return out + "]";
  }
  return json_literal(v);
}

Invalid at(std::string error, const Section& s, size_t index) {
  return Invalid{std::move(error), std::string(s.key), index};
}

}  // namespace

bool not_plain(std::string_view text) {
  static const std::unordered_set<std::string> kWords = {"y",    "n",     "yes",  "no", "on", "off",
                                                         "true", "false", "null", "~"};
  if (text.empty()) return false;
  char c = text[0];
  // `3rd` is quoted although it is no number; with a line feed in the text the answer is false,
  // and value_text() decides by its trial parse.
  if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'))
    return text.find('\n') == std::string_view::npos;
  if (text.size() > 5) return false;
  return kWords.contains(strings::ascii_lower(text));
}

Result<Json> parse_yaml(std::string_view text) {
  struct Last {
    std::string text;
    Result<Json> parsed;
  };
  static std::mutex mutex;
  static std::shared_ptr<const Last> last;
  {
    std::lock_guard lock(mutex);
    if (last && last->text == text) return last->parsed;
  }
  // Parsed without holding the lock, so a long parse does not block other readers. Two threads may
  // parse at the same time; the later to finish replaces the entry.
  auto made = std::make_shared<const Last>(Last{std::string(text), yaml_json::parse(text)});
  std::lock_guard lock(mutex);
  last = made;
  return made->parsed;
}

Json load_text(std::string_view text) {
  auto parsed = parse_yaml(text);
  return parsed ? from_parsed(*parsed) : empty_dictionary();
}

Loaded read(const fs::path& path) {
  Loaded out{empty_dictionary(), std::nullopt, std::nullopt};
  // A missing file is no failure, which is what lets save() create the first one.
  if (!files::has_metadata(path)) return out;
  auto bytes = files::read_text(path);
  if (!bytes) {
    out.failure = bytes.error().full();
    return out;
  }
  out.seen = *bytes;
  auto parsed = parse_yaml(*bytes);
  if (!parsed) {
    out.failure = fmt::format("{} does not parse as YAML: {}", path.string(), parsed.error().full());
    return out;
  }
  // A null result, as from a file of comments alone, counts as an empty dictionary; a top-level
  // list or scalar is a failure, so save() will not replace it.
  if (!parsed->is_null() && !parsed->is_object()) {
    out.failure = fmt::format("{} does not hold the sections people and terms", path.string());
    return out;
  }
  out.dictionary = from_parsed(*parsed);
  return out;
}

Json load(const fs::path& path) { return read(path).dictionary; }

std::expected<Json, Invalid> clean(const Json& dictionary) {
  using strings::lower;
  using strings::trim_unicode;
  // Shared by both sections: a person `Ada` and a term `ada` collide.
  std::unordered_set<std::string> seen_names;
  int marked = 0;
  Json out = Json::object();
  for (const auto& s : sections()) {
    const Json* list = nullptr;
    if (dictionary.is_object()) {
      auto it = dictionary.find(s.key);
      if (it != dictionary.end()) list = &*it;
    }
    if (!list || !list->is_array())
      return std::unexpected(Invalid{fmt::format("`{}` must be a list", s.key), s.key, std::nullopt});
    Json cleaned_list = Json::array();
    for (size_t index = 0; index < list->size(); ++index) {
      const Json& entry = (*list)[index];
      if (!entry.is_object()) return std::unexpected(at("each entry must be an object", s, index));
      // Filled from scratch in table order, which drops unknown keys and gives the order that the
      // comparison in save() depends on.
      Json cleaned = Json::object();
      for (const char* key : s.keys) {
        auto it = entry.find(key);
        const Json null;
        const Json& v = it == entry.end() ? null : *it;
        std::string_view k = key;
        if (k == "me") {
          if (truthy(v)) cleaned[key] = true;
        } else if (k == "heard_as" || k == "heard_as_in_context") {
          if (v.is_null()) continue;
          bool texts = v.is_array();
          if (texts)
            for (const auto& item : v) texts = texts && item.is_string();
          if (!texts)
            return std::unexpected(at(fmt::format("`{}` must be a list of spellings", key), s, index));
          Json kept = Json::array();
          std::unordered_set<std::string> have;
          for (const auto& item : v) {
            std::string t(trim_unicode(item.get_ref<const std::string&>()));
            // Trimming comes before the duplicate test, which is case-sensitive: " Jon", "Jon",
            // "jon" keeps `Jon` and `jon`.
            if (t.empty() || !have.insert(t).second) continue;
            kept.push_back(std::move(t));
          }
          if (!kept.empty()) cleaned[key] = std::move(kept);
        } else {
          if (v.is_null()) continue;
          if (!v.is_string()) return std::unexpected(at(fmt::format("`{}` must be text", key), s, index));
          std::string t(trim_unicode(v.get_ref<const std::string&>()));
          if (!t.empty()) cleaned[key] = std::move(t);
        }
      }
      auto name = cleaned.find(s.name_key);
      if (name == cleaned.end() || !name->is_string())
        return std::unexpected(at("a name is required", s, index));
      const auto& name_text = name->get_ref<const std::string&>();
      if (!seen_names.insert(lower(name_text)).second)
        return std::unexpected(at(fmt::format("“{}” is already in the dictionary", name_text), s, index));
      // Exact comparison, so `ada` may be listed for `Ada`. heard_as_in_context is not checked:
      // there the name itself is allowed.
      if (auto ha = cleaned.find("heard_as"); ha != cleaned.end()) {
        for (const auto& item : *ha)
          if (item.get_ref<const std::string&>() == name_text)
            return std::unexpected(at(fmt::format("“{}” is the right spelling itself", name_text), s, index));
      }
      if (cleaned.contains("me")) ++marked;
      cleaned_list.push_back(std::move(cleaned));
    }
    out[s.key] = std::move(cleaned_list);
  }
  if (marked > 1)
    return std::unexpected(Invalid{"only one person can be marked as you", "people", std::nullopt});
  return out;
}

std::string comment_block(std::string_view text) {
  // Lines end at a line feed, a carriage return and line feed, or a carriage
  // return alone: YAML reads all three as a line break.
  std::vector<std::string_view> lines;
  // `<=` lets a text that ends in a line break yield a last empty line. For `#a\r\nb` the first
  // line ends at 2 and the next starts at 4; after `b` start becomes 6, past the size of 5.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  auto blank = [](std::string_view l) { return strings::trim_unicode(l).empty(); };
  std::vector<std::string_view> block;
  if (lines.empty() || !lines[0].starts_with('#')) return {};
  for (auto line : lines) {
    // Blank lines between comments are kept; those after the last one are trimmed below, so
    // repeated saves do not widen the gap.
    if (!line.starts_with('#') && !blank(line)) break;
    block.push_back(line);
  }
  while (!block.empty() && blank(block.back())) block.pop_back();
  std::string out;
  for (size_t i = 0; i < block.size(); ++i) {
    if (i) out += '\n';
    out += block[i];
  }
  return out;
}

std::string render(const Json& cleaned, std::string_view previous) {
  std::vector<std::string> lines;
  std::string block = comment_block(previous);
  if (!block.empty()) {
    lines.push_back(std::move(block));
    lines.emplace_back();
  }
  for (const auto& s : sections()) {
    // An empty section is written as a bare `people:`, which reads as null and which from_parsed()
    // turns back into an empty list.
    lines.push_back(fmt::format("{}:", s.key));
    auto list = cleaned.find(s.key);
    if (list != cleaned.end() && list->is_array()) {
      for (const auto& entry : *list) {
        bool first = true;
        for (const char* key : s.keys) {
          auto it = entry.find(key);
          if (it == entry.end()) continue;
          // Both prefixes are two characters wide, so the keys of an entry line up: `  - name:
          // Ada`, then `    me: true`.
          lines.push_back(fmt::format("  {}{}: {}", first ? "- " : "  ", key, value_text(*it)));
          first = false;
        }
      }
    }
    lines.emplace_back();
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

std::expected<Json, Invalid> save(const Json& dictionary, const fs::path& path,
                                  const Seen* expected, Seen* written) {
  auto cleaned = clean(dictionary);
  if (!cleaned) return cleaned;
  auto refuse = [](std::string why) {
    return std::unexpected(Invalid{
        fmt::format("the dictionary was not saved, so as not to replace a file that did not read: {}", why),
        std::nullopt, std::nullopt});
  };
  Loaded previous = read(path);
  if (previous.failure) return refuse(*previous.failure);
  // Seen is optional, so a file that appeared or vanished since also counts as changed.
  if (expected && *expected != previous.seen)
    return std::unexpected(Invalid{"the dictionary file was changed on disk since it was last read",
                                   std::nullopt, std::nullopt, true});

  std::string text = render(*cleaned, previous.seen ? *previous.seen : std::string_view{});
  // A text beyond a limit of the reader would be written and then never
  // read again: the refusal names the limit.
  auto unfaithful = [](std::string why) {
    return std::unexpected(Invalid{fmt::format("the dictionary could not be written faithfully: {}", why),
                                   std::nullopt, std::nullopt});
  };
  if (std::size_t cap = files::size_cap(path); text.size() > cap)
    return unfaithful(fmt::format("its file would be {} bytes, more than the {} MiB a dictionary file may be",
                                  text.size(), cap / files::kMiB));
  // Going through parse_yaml() also leaves the new text in its cache, so the next read of the
  // saved file need not parse it again unless another text came between.
  auto back = parse_yaml(text);
  if (!back)
    return unfaithful(fmt::format("its file would not read back: {}", back.error().full()));
  // ordered_json compares objects in key order, so a reordered key fails here as well as a changed
  // value.
  if (from_parsed(*back) != *cleaned)
    return std::unexpected(Invalid{"the dictionary could not be written faithfully", std::nullopt, std::nullopt});

  auto failed = [](const std::string& why) {
    return std::unexpected(
        Invalid{fmt::format("the dictionary could not be written: {}", why), std::nullopt, std::nullopt});
  };
  if (previous.seen) {
    fs::path backup = path;
    backup += ".bak";
    // The backup goes first, and its failure ends the save with the dictionary file still
    // untouched.
    if (auto r = replace(backup, *previous.seen); !r) return failed(r.error());
  }
  if (path.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return failed(fmt::format("{}: {}", path.parent_path().string(), ec.message()));
  }
  if (auto r = replace(path, text); !r) return failed(r.error());
  // Set only after the rename succeeded, so a caller can pass it as `expected` to the next save.
  if (written) *written = text;
  return cleaned;
}

}  // namespace dictionary_file
