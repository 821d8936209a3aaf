/*
 * Applies one user edit at a time to a recording's state.json. An edit takes the object from
 * read_object, in most cases narrows it with user_keys, changes it and hands it to write_object;
 * TRY leaves on failure, so the loaded state is touched last. set_aside_ticks and settle_ticks
 * work as a pair: the first parks ticks by action text under ticks_to_carry, the second matches
 * them to the recording's present actions and files them by id.
 */
#include "app/model/user_state.h"

#include <algorithm>
#include <vector>

#include "app/model/carry.h"
#include "core/files.h"
#include "core/moment.h"
#include "core/state_file.h"

namespace fs = std::filesystem;

namespace state_file {
namespace {

// A key missing from this list is dropped from the file by the next edit that goes through
// user_keys, so a new kind of user mark has to be added here too.
constexpr const char* kUserKeys[] = {"folder",         "filed_by",       "reviewed",  "actions_done",
                                     "checked_doubts", "ticks_to_carry", "lost_ticks"};

// Removes the member and gives its value (null when there was none).
Json take(Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return nullptr;
  // The value is moved out first because erase destroys the element and invalidates the iterator.
  Json v = std::move(*it);
  object.erase(key);
  return v;
}

void ensure_actions_done(Json& object) {
  if (!object.contains("actions_done")) object["actions_done"] = Json::object();
}

}  // namespace

std::string now() { return moment::rfc3339(moment::now()); }

Result<Json> read_object(const fs::path& folder) {
  fs::path path = folder / "state.json";
  Result<std::optional<Json>> read = files::read_optional<Json>(path);
  if (!read) return std::move(read).error().push_context(fmt::format("keeping {} as it is", path.string()));
  if (!*read) return Json::object();
  // JSON of another kind, such as a list, is an error too: taken as empty, it would be lost at the
  // next write.
  if (!(*read)->is_object())
    return Error::msg("{} holds {}, not an object", path.string(), json::kind_name(**read))
        .context("keeping {} as it is", path.string());
  return std::move(**read);
}

Json user_keys(const Json& object) {
  Json out = Json::object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it->is_null()) continue;
    if (std::find_if(std::begin(kUserKeys), std::end(kUserKeys), [&](const char* k) { return it.key() == k; }) !=
        std::end(kUserKeys))
      out[it.key()] = *it;
  }
  return out;
}

Result<> write_object(const fs::path& folder, const Json& object) {
  return replace(folder / "state.json", render(object));
}

// Entries equal to either key go, then key is appended when checked, so a doubt stored under
// second_key moves over to key. With [a, b], key c and second_key a, checking gives [b, c] and
// unchecking gives [b].
Result<> set_checked(Recording& r, std::string_view key, std::string_view second_key, bool checked) {
  // Only the user's keys are written back: anything else in the file goes.
  Json object = user_keys(TRY(read_object(r.folder)));
  ensure_actions_done(object);
  Json list = Json::array();
  // take has removed the old list from the object, so when nothing remains no checked_doubts key
  // is written. Entries that are not strings are kept.
  if (Json old = take(object, "checked_doubts"); old.is_array())
    for (Json& e : old)
      if (!(e.is_string() && (e.get_ref<const std::string&>() == key || e.get_ref<const std::string&>() == second_key)))
        list.push_back(std::move(e));
  if (checked) list.push_back(std::string(key));
  if (!list.empty()) object["checked_doubts"] = std::move(list);
  TRY(write_object(r.folder, object));

  // The loaded list gets the same removal and append, starting from its own entries and not from
  // those in the file.
  std::vector<std::string> mem = r.state->checked_doubts.value_or(std::vector<std::string>{});
  std::erase_if(mem, [&](const std::string& e) { return e == key || e == second_key; });
  if (checked) mem.emplace_back(key);
  if (mem.empty()) r.state.edit().checked_doubts.reset();
  else r.state.edit().checked_doubts = std::move(mem);
  return {};
}

Result<> set_reviewed(Recording& r, bool reviewed) {
  // Unlike the other edits, the whole object is kept: other keys and nulls too.
  Json object = TRY(read_object(r.folder));
  // Taken once, so that the file and the loaded state hold the same time.
  std::string at = now();
  if (reviewed) object["reviewed"] = at;
  else object.erase("reviewed");
  ensure_actions_done(object);
  TRY(write_object(r.folder, object));
  if (reviewed) r.state.edit().reviewed = at;
  else r.state.edit().reviewed.reset();
  return {};
}

Result<> set_done(Recording& r, std::string_view action_id, bool done) {
  std::string at = now();
  // Only the user's keys are written back: anything else in the file goes.
  Json object = user_keys(TRY(read_object(r.folder)));
  // operator[] adds a null when the key is missing; the next line turns that, or any other
  // non-object, into an empty object.
  Json& ticks = object["actions_done"];
  if (!ticks.is_object()) ticks = Json::object();
  if (done) ticks[std::string(action_id)] = at;
  else ticks.erase(std::string(action_id));
  TRY(write_object(r.folder, object));
  if (done) r.state.edit().actions_done[std::string(action_id)] = at;
  else r.state.edit().actions_done.erase(std::string(action_id));
  return {};
}

// A text already waiting keeps its first time: with {"Call": t1} parked, a new {"Call": t2}
// changes nothing. The reviewed mark stays in the file, while checked doubts go.
Result<> set_aside_ticks(const Recording& r, const std::map<std::string, std::string>& ticks) {
  Json object = user_keys(TRY(read_object(r.folder)));
  Json waiting = take(object, "ticks_to_carry");
  if (!waiting.is_object()) waiting = Json::object();
  for (const auto& [text, at] : ticks)
    if (!waiting.contains(text)) waiting[text] = at;
  if (!waiting.empty()) object["ticks_to_carry"] = std::move(waiting);
  object["actions_done"] = Json::object();
  object.erase("checked_doubts");
  return write_object(r.folder, object);
}

Result<bool> settle_ticks(Recording& r) {
  if (!r.state->ticks_to_carry || r.state->ticks_to_carry->empty()) return false;
  // Until there is a note and the run is done the ticks stay parked, and a later call can settle
  // them.
  if (!r.note || Recording::run_state(r) != RunState::Done) return false;
  std::map<std::string, std::string> waiting(r.state->ticks_to_carry->begin(), r.state->ticks_to_carry->end());
  std::vector<Action> room;
  reprocess::carry::Carried c = reprocess::carry::carry(waiting, recording::actions(r, room), 0.6);

  Json object = user_keys(TRY(read_object(r.folder)));
  Json done = take(object, "actions_done");
  if (!done.is_object()) done = Json::object();
  // Carried ticks join those in the file; for an id found in both, the carried time wins.
  for (const auto& [id, at] : c.carried) done[id] = at;
  object["actions_done"] = std::move(done);
  object.erase("ticks_to_carry");
  Json lost = take(object, "lost_ticks");
  if (!lost.is_array()) lost = Json::array();
  // Texts that matched no action are added after those lost earlier, so the list grows with each
  // settling.
  for (const std::string& t : c.lost) lost.push_back(t);
  if (!lost.empty()) object["lost_ticks"] = std::move(lost);
  TRY(write_object(r.folder, object));

  for (const auto& [id, at] : c.carried) r.state.edit().actions_done[id] = at;
  r.state.edit().ticks_to_carry.reset();
  if (!c.lost.empty()) {
    auto& lost = r.state.edit().lost_ticks;
    if (!lost) lost.emplace();
    lost->insert(lost->end(), c.lost.begin(), c.lost.end());
  }
  return true;
}

}  // namespace state_file
