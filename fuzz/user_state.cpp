// state.json as the user's edits read it: one that does not read as an
// object is never written over; one that does keeps its other keys through
// the reviewed mark, and a tick reads back.
#include "app/model/recording.h"
#include "app/model/user_state.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  auto folder = fuzz::scratch() / "library" / "20270101-100000";
  static const bool made = [&] {
    fuzz::put(folder / "meta.json", R"({"id": "20270101-100000", "title": "Planning", "status": "done"})");
    return true;
  }();
  (void)made;
  auto path = folder / "state.json";
  fuzz::put(path, text);

  std::optional<Recording> r = Recording::load(folder);
  FUZZ_CHECK(r, "a recording with a good meta.json did not load");
  Result<Json> object = state_file::read_object(folder);
  if (!object) {
    FUZZ_CHECK(!object.error().full().empty());
    FUZZ_CHECK(!state_file::set_reviewed(*r, true));
    FUZZ_CHECK(!state_file::set_done(*r, "a1", true));
    FUZZ_CHECK(!state_file::set_checked(*r, "d1", "d2", true));
    Result<bool> settled = state_file::settle_ticks(*r);
    FUZZ_CHECK(!settled || !*settled, "ticks were carried into a state.json that did not read");
    FUZZ_CHECK(fuzz::bytes(path) == text, "a state.json that did not read was written over");
    return 0;
  }
  FUZZ_CHECK(object->is_object());
  (void)state_file::user_keys(*object);

  Result<> reviewed = state_file::set_reviewed(*r, false);
  FUZZ_CHECK(reviewed, reviewed ? "" : reviewed.error().full());
  Result<Json> after = state_file::read_object(folder);
  FUZZ_CHECK(after, after ? "" : after.error().full());
  // The state writer sorts members: values compare without their order.
  auto same = [](const Json& a, const Json& b) { return nlohmann::json::parse(a.dump()) == nlohmann::json::parse(b.dump()); };
  for (auto it = object->begin(); it != object->end(); ++it)
    if (it.key() != "reviewed" && it.key() != "actions_done")
      FUZZ_CHECK(after->contains(it.key()) && same((*after)[it.key()], *it), it.key());

  Result<> ticked = state_file::set_done(*r, "a1", true);
  FUZZ_CHECK(ticked, ticked ? "" : ticked.error().full());
  Result<Json> again = state_file::read_object(folder);
  FUZZ_CHECK(again && (*again)["actions_done"]["a1"].is_string(), "a tick did not read back");
  (void)state_file::settle_ticks(*r);
  return 0;
}
