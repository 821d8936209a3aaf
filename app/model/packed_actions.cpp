#include "app/model/packed_actions.h"

#include <cstring>
#include <optional>

namespace {

// Every field of an action is packed: one added to Action goes here too.
static_assert(sizeof(Action) == 2 * sizeof(std::string) + 4 * sizeof(std::optional<std::string>) +
                                    sizeof(std::vector<double>));

constexpr std::uint32_t kNone = 0xffffffff;

void number(std::string& out, std::uint32_t n) { out.append(reinterpret_cast<const char*>(&n), sizeof n); }
void text(std::string& out, std::string_view s) {
  number(out, std::uint32_t(s.size()));
  out.append(s);
}
void optional(std::string& out, const std::optional<std::string>& s) {
  if (s) text(out, *s);
  else
    number(out, kNone);
}

std::optional<std::string> owned(bool has, std::string_view s) {
  return has ? std::optional<std::string>(s) : std::nullopt;
}

}  // namespace

PackedActions::PackedActions(const std::vector<Action>& actions) : count_(std::uint32_t(actions.size())) {
  for (const Action& a : actions) {
    text(bytes_, a.id);
    optional(bytes_, a.owner);
    text(bytes_, a.text);
    optional(bytes_, a.owner_text);
    optional(bytes_, a.due);
    optional(bytes_, a.ticked);
    number(bytes_, std::uint32_t(a.at.size()));
    if (!a.at.empty()) bytes_.append(reinterpret_cast<const char*>(a.at.data()), a.at.size() * sizeof(double));
  }
  bytes_.shrink_to_fit();
}

std::uint32_t PackedActions::Reader::number() {
  std::uint32_t n;
  std::memcpy(&n, rest.data(), sizeof n);
  rest.remove_prefix(sizeof n);
  return n;
}

std::string_view PackedActions::Reader::text() {
  std::uint32_t n = number();
  std::string_view out = rest.substr(0, n);
  rest.remove_prefix(n);
  return out;
}

bool PackedActions::Reader::optional(std::string_view& out) {
  std::uint32_t n = number();
  if (n == kNone) return false;
  out = rest.substr(0, n);
  rest.remove_prefix(n);
  return true;
}

void PackedActions::Reader::skip_rest() {
  std::string_view skipped;
  text();
  for (int i = 0; i < 3; ++i) optional(skipped);
  rest.remove_prefix(number() * sizeof(double));
}

std::vector<Action> PackedActions::unpack() const {
  std::vector<Action> out(count_);
  Reader in{bytes_};
  for (Action& a : out) {
    std::string_view s;
    a.id = in.text();
    bool has = in.optional(s);
    a.owner = owned(has, s);
    a.text = in.text();
    has = in.optional(s);
    a.owner_text = owned(has, s);
    has = in.optional(s);
    a.due = owned(has, s);
    has = in.optional(s);
    a.ticked = owned(has, s);
    a.at.resize(in.number());
    if (!a.at.empty()) std::memcpy(a.at.data(), in.rest.data(), a.at.size() * sizeof(double));
    in.rest.remove_prefix(a.at.size() * sizeof(double));
  }
  return out;
}
