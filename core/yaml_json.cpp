#include "core/yaml_json.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <unordered_set>
#include <vector>

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/null.h>
#include <yaml-cpp/parser.h>

#include "core/unicode.h"

namespace yaml_json {
namespace {

using Json = nlohmann::ordered_json;

struct Failure {
  std::string message;
};

std::string at(const YAML::Mark& m, std::string_view what) {
  if (m.is_null()) return std::string(what);
  return fmt::format("{} at line {}, column {}", what, m.line + 1, m.column + 1);
}

bool all_digits(std::string_view s, int base) {
  if (s.empty()) return false;
  for (char c : s) {
    bool ok = base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0
              : base == 8 ? (c >= '0' && c <= '7')
                          : (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

std::optional<Json> integer(std::string_view s) {
  std::string_view body = s;
  bool negative = false;
  int base = 10;
  if (s.starts_with("0x")) {
    body = s.substr(2), base = 16;
  } else if (s.starts_with("0o")) {
    body = s.substr(2), base = 8;
  } else if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    body = s.substr(1);
  }
  if (!all_digits(body, base)) return std::nullopt;
  if (negative) {
    int64_t v = 0;
    std::string text = "-" + std::string(body);
    auto r = std::from_chars(text.data(), text.data() + text.size(), v, base);
    if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return Json(v);
  } else {
    uint64_t v = 0;
    auto r = std::from_chars(body.data(), body.data() + body.size(), v, base);
    if (r.ec == std::errc() && r.ptr == body.data() + body.size()) {
      if (v <= static_cast<uint64_t>(INT64_MAX)) return Json(static_cast<int64_t>(v));
      return Json(v);
    }
  }
  // Too large for 64 bits: read as a float, as YAML readers do.
  if (base == 10) return Json(std::strtod(std::string(s).c_str(), nullptr));
  return std::nullopt;
}

std::optional<Json> floating(std::string_view s) {
  std::string_view body = s;
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    body = s.substr(1);
  }
  if (body == ".inf" || body == ".Inf" || body == ".INF")
    return Json(negative ? -INFINITY : INFINITY);
  if (s == ".nan" || s == ".NaN" || s == ".NAN") return Json(NAN);
  // [0-9]+ (. [0-9]*)? | . [0-9]+, then an optional exponent.
  size_t i = 0;
  size_t int_digits = 0, frac_digits = 0;
  while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++int_digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++frac_digits;
  }
  if (int_digits == 0 && frac_digits == 0) return std::nullopt;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '-' || body[i] == '+')) ++i;
    size_t exp_digits = 0;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != body.size()) return std::nullopt;
  return Json(std::strtod(std::string(s).c_str(), nullptr));
}

// The parser gives the escapes \N and \_ of a quoted scalar as the single
// bytes 0x85 and 0xA0 rather than as UTF-8. The text it read is UTF-8, so a
// byte that starts no sequence is one of those two: it is written as the
// character it stands for.
std::string as_utf8(const std::string& s) {
  if (unicode::valid_utf8(s)) return s;
  std::string out;
  out.reserve(s.size() + 8);
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n > 0 && i + n <= s.size() && unicode::valid_utf8(std::string_view(s).substr(i, n))) {
      out.append(s, i, n);
      i += n;
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
      ++i;
    }
  }
  return out;
}

Json resolve_plain(const std::string& s) {
  static const std::unordered_set<std::string> kTrue = {"true", "True", "TRUE", "yes", "Yes",
                                                        "YES",  "on",   "On",   "ON"};
  static const std::unordered_set<std::string> kFalse = {"false", "False", "FALSE", "no", "No",
                                                         "NO",    "off",   "Off",   "OFF"};
  if (kTrue.contains(s)) return true;
  if (kFalse.contains(s)) return false;
  if (auto v = integer(s)) return *v;
  if (auto v = floating(s)) return *v;
  return s;
}

class Builder : public YAML::EventHandler {
 public:
  std::optional<Json> result;

  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}

  void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    if (expecting_key()) return key(mark, "null");
    value(mark, Json(nullptr), anchor, 1, 1);
  }

  void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    auto it = anchors_.find(anchor);
    if (it == anchors_.end()) throw Failure{at(mark, "unknown alias")};
    if (expecting_key()) {
      if (!it->second.first.is_string())
        throw Failure{at(mark, "a mapping key must be a scalar")};
      return key(mark, it->second.first.get<std::string>());
    }
    value(mark, it->second.first, 0, it->second.second, it->second.second);
  }

  void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                const std::string& raw) override {
    std::string text = as_utf8(raw);
    if (expecting_key()) return key(mark, text);
    // Quoted scalars carry the tag "!"; other explicit tags than !!str are
    // resolved like plain ones.
    bool as_text = tag == "!" || tag == "tag:yaml.org,2002:str";
    value(mark, as_text ? Json(text) : resolve_plain(text), anchor, 1, 1);
  }

  void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    open(mark, Json::array(), anchor);
  }
  void OnSequenceEnd() override { close(); }

  void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    open(mark, Json::object(), anchor);
  }
  void OnMapEnd() override { close(); }

 private:
  struct Frame {
    Json value;
    YAML::anchor_t anchor = 0;
    size_t weight = 1;
    std::optional<std::string> key;  // pending key of a mapping
    std::unordered_set<std::string> keys;
  };

  bool expecting_key() const {
    return !stack_.empty() && stack_.back().value.is_object() && !stack_.back().key;
  }

  void key(const YAML::Mark& mark, std::string k) {
    Frame& f = stack_.back();
    if (!f.keys.insert(k).second) throw Failure{at(mark, fmt::format("duplicate key `{}`", k))};
    f.key = std::move(k);
  }

  void open(const YAML::Mark& mark, Json v, YAML::anchor_t anchor) {
    if (expecting_key()) throw Failure{at(mark, "a mapping key must be a scalar")};
    stack_.push_back(Frame{std::move(v), anchor, 1, std::nullopt, {}});
  }

  void close() {
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    // Its members were counted as they came: the container adds itself.
    value(YAML::Mark::null_mark(), std::move(f.value), f.anchor, f.weight, 1);
  }

  // weight: the values v holds, itself among them; adds: those not counted
  // yet (all of an alias's copy, one for a container that closes).
  void value(const YAML::Mark& mark, Json v, YAML::anchor_t anchor, size_t weight, size_t adds) {
    total_ += adds;
    if (total_ > kMaxValues) throw Failure{at(mark, fmt::format("the document expands to more than {} values", kMaxValues))};
    if (anchor != 0) anchors_[anchor] = {v, weight};
    if (stack_.empty()) {
      result = std::move(v);
      return;
    }
    Frame& parent = stack_.back();
    parent.weight += weight;
    if (parent.value.is_array()) {
      parent.value.push_back(std::move(v));
    } else {
      // key() refused a repeated key: the member goes last without a search.
      parent.value.get_ref<Json::object_t&>().emplace_back(std::move(*parent.key), std::move(v));
      parent.key.reset();
    }
  }

  std::vector<Frame> stack_;
  std::map<YAML::anchor_t, std::pair<Json, size_t>> anchors_;
  size_t total_ = 0;
};

// The first control character that YAML's character set leaves out (all
// of C0 but tab, line feed and carriage return, and DEL), with its line.
std::optional<Error> control_character(std::string_view text) {
  std::size_t line = 1;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '\n') ++line;
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f)
      return Error::msg("control character U+{:04X} at line {}", c, line);
  }
  return std::nullopt;
}

}  // namespace

Result<Json> parse(std::string_view text) {
  // The parser passes bytes that are not UTF-8 through into texts, which
  // then cannot be written or shown, and takes NUL bytes for another
  // encoding: only YAML's characters are read.
  if (!unicode::valid_utf8(text)) return Error("stream did not contain valid UTF-8");
  if (std::optional<Error> e = control_character(text)) return std::move(*e);
  std::istringstream in{std::string(text)};
  try {
    YAML::Parser parser(in);
    Builder first;
    if (!parser.HandleNextDocument(first)) return Json(nullptr);
    Builder second;
    if (parser.HandleNextDocument(second)) return Error("the text holds more than one document");
    return first.result ? std::move(*first.result) : Json(nullptr);
  } catch (const Failure& f) {
    return Error(f.message);
  } catch (const YAML::Exception& e) {
    return Error(at(e.mark, e.msg));
  } catch (const std::exception& e) {
    return Error(e.what());
  }
}

}  // namespace yaml_json
