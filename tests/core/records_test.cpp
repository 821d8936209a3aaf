/*
 * Turns JSON text into record structs and checks which fields are filled, which stay unset and
 * which input is refused as an error value. Unknown keys are ignored and key names are
 * case-sensitive. A record's own key may not appear twice, while inside the actions_done map the
 * later entry wins. Corrections also go the other way, from a file to a list and back to text.
 */
#include "core/records.h"

#include <gtest/gtest.h>

#include "core/state_file.h"
#include "tests/support/temp_dir.h"

TEST(UserStateRecord, Reads) {
  // Covers several rules at once: "a1" comes twice in the map, "reviewed" is null, and "Folder"
  // differs from "folder" only in case and holds a number.
  auto s = UserState::parse(R"({
  "actions_done": {"a1": "2025-03-03T10:00:00+01:00", "a2": "x", "a1": "later"},
  "folder": "Clients",
  "filed_by": "hand",
  "checked_doubts": ["d1"],
  "reviewed": null,
  "ticks_to_carry": {"Send the deck": "t"},
  "lost_ticks": [],
  "Folder": 5
})");
  ASSERT_TRUE(s) << s.error().full();
  EXPECT_EQ(s->actions_done, (std::map<std::string, std::string>{{"a1", "later"}, {"a2", "x"}}));
  EXPECT_EQ(s->folder, "Clients");
  EXPECT_EQ(s->filed_by, "hand");
  EXPECT_EQ(s->checked_doubts, std::vector<std::string>{"d1"});
  // Null reads as absent for this field, whereas a null actions_done is refused in BadInputs.
  EXPECT_FALSE(s->reviewed);
  EXPECT_EQ(s->ticks_to_carry->at("Send the deck"), "t");
  // An empty list is kept apart from a missing one: the field is set and holds nothing.
  EXPECT_TRUE(s->lost_ticks && s->lost_ticks->empty());

  auto empty = UserState::parse("{}");
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, UserState{});
  auto capital = UserState::parse(R"({"Folder": "x"})");
  ASSERT_TRUE(capital);
  EXPECT_FALSE(capital->folder);
}

TEST(CalendarLinkRecord, BothForms) {
  auto linked = CalendarLink::parse(R"({
  "event_id": "E1", "title": "Sync", "start": "2025-03-03T10:00:00+01:00",
  "end": "2025-03-03T11:00:00+01:00", "attendees": [{"name": "Lena", "email": "l@x"}, "Bob"],
  "chosen_by": "auto", "recurring": true, "organizer": "Lena", "calendar": "Work"
})");
  ASSERT_TRUE(linked) << linked.error().full();
  EXPECT_EQ(linked->event_id, "E1");
  ASSERT_EQ(linked->attendees.size(), 2u);
  // Attendees stay as JSON values, so an object and a plain string can stand in one list.
  EXPECT_EQ(linked->attendees[0]["email"], "l@x");
  EXPECT_EQ(linked->attendees[1], "Bob");
  EXPECT_EQ(linked->recurring, true);

  // With no event, an empty attendee list and "user" as chooser, the record equals a default one.
  auto none = CalendarLink::parse(R"({"attendees": [], "chosen_by": "user"})");
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, CalendarLink{});

  // The same record read from a JSON value already in memory, without text to parse.
  Json value = Json::object({{"event_id", "E2"}, {"attendees", Json::array()}, {"chosen_by", "user"}});
  auto mem = CalendarLink::deserialize(value);
  ASSERT_TRUE(mem);
  EXPECT_EQ(mem->event_id, "E2");
  // A null attendee list is refused here just as it is from text.
  EXPECT_FALSE(CalendarLink::deserialize(Json::object({{"attendees", nullptr}})));
  EXPECT_FALSE(CalendarLink::deserialize(Json::array({1})));
}

TEST(AnalysisRecord, Reads) {
  auto a = library::Analysis::parse(R"({
  "unknown_terms": [{"turn": 2, "heard": "cube er net ease", "guess": "Kubernetes", "x": 1}, {"guess": "g"}],
  "corrections": [{"a": 1}, "b", 3],
  "folder": "Infra"
})");
  ASSERT_TRUE(a) << a.error().full();
  ASSERT_EQ(a->unknown_terms->size(), 2u);
  EXPECT_EQ((*a->unknown_terms)[0].turn, 2);
  // A missing "heard" gives an empty string, while null for it is an error in BadInputs.
  EXPECT_EQ((*a->unknown_terms)[1].heard, "");
  // The items are not checked for shape: an object, a string and a number all count.
  EXPECT_EQ(a->corrections->size(), 3u);
  EXPECT_EQ(a->folder, "Infra");
}

// Each text must fail as a whole. One bad item spoils a list, as with {"from": "c"} after a good
// pair; numbers are neither rounded (2.5) nor taken from strings ("2"); and a repeated key is
// refused even when both values are equal.
TEST(Records, BadInputs) {
  struct Case {
    const char* file;
    const char* text;
  } cases[] = {
      {"state", R"({"actions_done": null})"},
      {"state", R"({"actions_done": {"a1": true}})"},
      {"state", R"({"folder": "a", "folder": "b"})"},
      {"state", R"({"checked_doubts": [1]})"},
      {"state", R"({"lost_ticks": "x"})"},
      {"state", R"([{}, null, null, null, null, null, null, null])"},
      {"state", R"({} x)"},
      {"state", R"(null)"},
      {"calendar", R"({"attendees": null})"},
      {"calendar", R"({"recurring": "yes"})"},
      {"calendar", R"({"title": "a", "title": "a"})"},
      {"analysis", R"({"unknown_terms": [{"turn": 2.5}]})"},
      {"analysis", R"({"unknown_terms": [{"turn": "2"}]})"},
      {"analysis", R"({"unknown_terms": [{"heard": null}]})"},
      {"analysis", R"({"corrections": {}})"},
      {"corrections", R"([{"from": "a", "to": "b"}, {"from": "c"}])"},
      {"corrections", R"([{"to": "b"}])"},
      {"corrections", R"({"from": "a", "to": "b"})"},
      {"corrections", R"([{"from": "a", "to": null}])"},
      {"corrections", R"([{"from": "a", "to": "b", "to": "c"}])"},
      {"corrections", R"(["a"])"},
  };
  for (const auto& c : cases) {
    // A string_view makes == compare the text; on two char pointers it would compare addresses.
    std::string_view f = c.file;
    // The parsers return different types, so each result is turned into a bool. A name other than
    // the first three goes to the corrections parser.
    bool ok = f == "state"      ? bool(UserState::parse(c.text))
              : f == "calendar" ? bool(CalendarLink::parse(c.text))
              : f == "analysis" ? bool(library::Analysis::parse(c.text))
                                : bool(Correction::parse_list(c.text));
    EXPECT_FALSE(ok) << c.file << ": " << c.text;
  }
}

TEST(Corrections, ReadAndWriteBack) {
  TempDir dir;
  // An item may be an object or a [from, to] pair. The extra "at" key is dropped.
  auto p = dir.write("corrections.json", R"([{"from": "Jon", "to": "John", "at": 3}, ["a", "b"]])");
  auto list = files::read<std::vector<Correction>>(p);
  ASSERT_TRUE(list) << list.error().full();
  EXPECT_EQ(*list, (std::vector<Correction>{{"Jon", "John"}, {"a", "b"}}));
  // Both forms are written back as objects. The exact layout is fixed here: two-space indent, a
  // space on both sides of the colon and no newline at the end.
  EXPECT_EQ(state_file::render(Correction::to_json_list(*list)),
            "[\n"
            "  {\n"
            "    \"from\" : \"Jon\",\n"
            "    \"to\" : \"John\"\n"
            "  },\n"
            "  {\n"
            "    \"from\" : \"a\",\n"
            "    \"to\" : \"b\"\n"
            "  }\n"
            "]");
  // A missing file is not an error for read_optional: the outer result succeeds and the optional
  // inside it is empty.
  auto none = files::read_optional<std::vector<Correction>>(dir / "nothing.json");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
}
