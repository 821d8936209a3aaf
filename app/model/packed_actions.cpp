/*
 * Flattens a list of actions into one byte block and rebuilds it. The constructor writes the
 * fields one after another, each string behind its 32-bit length and the times behind their count,
 * with no index or field names. The Reader therefore has to walk them in exactly the order
 * written: the constructor, unpack(), skip_rest() and keys() change together.
 */
#include "app/model/packed_actions.h"

#include <cstring>
#include <optional>

namespace {

// Every field of an action is packed: one added to Action goes here too.
static_assert(sizeof(Action) == 2 * sizeof(std::string) + 4 * sizeof(std::optional<std::string>) +
                                    sizeof(std::vector<double>));

// Stands in the length's place for an absent optional, so that none and an empty string (length 0)
// stay apart. An id "a1" without an owner starts with 2, the two letters, then this mark: 10
// bytes.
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
  // Packed into this thread's room, then kept in one block of its size.
  thread_local std::string packing;
  packing.clear();
  for (const Action& a : actions) {
    text(packing, a.id);
    optional(packing, a.owner);
    text(packing, a.text);
    optional(packing, a.owner_text);
    optional(packing, a.due);
    optional(packing, a.ticked);
    number(packing, std::uint32_t(a.at.size()));
    if (!a.at.empty()) packing.append(reinterpret_cast<const char*>(a.at.data()), a.at.size() * sizeof(double));
  }
  *this = PackedActions(packing.data(), packing.size(), count_);
  // The room keeps its capacity for the next call on this thread, but one grown past 1 MiB is
  // given back.
  if (packing.capacity() > (std::size_t{1} << 20)) std::string().swap(packing);
}

PackedActions::PackedActions(const char* bytes, std::size_t size, std::uint32_t count)
    : bytes_(size ? std::make_unique_for_overwrite<char[]>(size) : nullptr), size_(std::uint32_t(size)), count_(count) {
  if (size) std::memcpy(bytes_.get(), bytes, size);
}

PackedActions::PackedActions(const PackedActions& o) : PackedActions(o.bytes_.get(), o.size_, o.count_) {}

PackedActions& PackedActions::operator=(const PackedActions& o) {
  // The copy is made in full before the move assignment replaces the old block, so a failed
  // allocation leaves this object as it was.
  if (this != &o) *this = PackedActions(o);
  return *this;
}

std::uint32_t PackedActions::Reader::number() {
  std::uint32_t n;
  // Copied out rather than read through a pointer: after strings of any length the number may sit
  // at an unaligned address.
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

// On none, out keeps its old value, so callers go by the result.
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
  // owner_text, due and ticked; each call moves past its field even when it is absent.
  for (int i = 0; i < 3; ++i) optional(skipped);
  rest.remove_prefix(number() * sizeof(double));
}

std::vector<Action> PackedActions::unpack() const {
  std::vector<Action> out(count_);
  Reader in{std::string_view(*this)};
  for (Action& a : out) {
    // Views into the block, copied into the action's own strings before the next read reuses s.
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
