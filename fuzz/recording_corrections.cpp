// corrections.json as loading a recording reads it and applies it to the
// note: every pass loads the recording, and the list's passes keep the
// title and actions that the whole read makes.
#include "app/model/recording.h"
#include "fuzz/fuzz.h"

namespace {

constexpr std::string_view kMeta =
    R"({"id": "20270101-100000", "title": "Planning", "recorded_at": "2027-01-01T10:00:00+01:00", "duration": 120,)"
    R"( "status": "done", "kind": "conversation"})";
constexpr std::string_view kNote = R"({"title": "Planning the spring release",
 "summary": [{"text": "{S1} and {S2} agreed on the release date.", "at": [12.5]}],
 "actions": [{"id": "a1", "text": "Send the release notes", "owner": "S1", "due": "Friday", "at": [75.0]},
             {"id": "a2", "text": "Finish the build", "owner": "S2", "at": []}],
 "doubts": [{"text": "Kavroo may be misheard", "at": [13.0]}]})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto folder = fuzz::scratch() / "library" / "20270101-100000";
  static const bool made = [&] {
    fuzz::put(folder / "meta.json", kMeta);
    fuzz::put(folder / "note.json", kNote);
    return true;
  }();
  (void)made;
  fuzz::put(folder / "corrections.json", fuzz::text(data, size));

  std::optional<Recording> whole = Recording::load(folder);
  FUZZ_CHECK(whole, "a recording with a good meta.json did not load");
  FUZZ_CHECK(whole->note, "the note did not read");
  for (auto pass : {Recording::Pass::Listed, Recording::Pass::Head}) {
    std::optional<Recording> listed = Recording::load(folder, nullptr, pass);
    FUZZ_CHECK(listed && listed->note);
    FUZZ_CHECK(listed->note->title == whole->note->title, whole->note->title.value_or(""));
    // The list keeps the actions packed: what it gives back is compared.
    std::vector<Action> listed_room, whole_room;
    FUZZ_CHECK(recording::actions(*listed, listed_room) == recording::actions(*whole, whole_room));
    FUZZ_CHECK(!recording::actions(*whole, whole_room).empty(), "the note's actions were lost");
    FUZZ_CHECK(listed->word_fixes == whole->word_fixes);
  }
  return 0;
}
