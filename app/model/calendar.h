// Linking recordings to calendar events: how long a recording is, which
// events are its candidates, the link written to calendar.json, the user's
// addresses, the excluded calendars, and the pop-over's texts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/recording.h"
#include "core/error.h"
#include "core/json.h"
#include "platform/calendar_store.h"

namespace calendar {

// Events around a recording reach this far before its start and after its end.
inline constexpr std::int64_t kAround = 10800 * 1000;
// Longer events are never offered.
inline constexpr std::int64_t kLongest = 28800 * 1000;

// The recording's start in UTC milliseconds: recorded_at; none without one
// that parses.
std::optional<std::int64_t> start_of(const Recording& r);
// Its length in seconds: duration, else the end of the last transcript
// turn, else 3600.
double length_of(const Recording& r);
// The start plus the length, cut to whole milliseconds toward zero.
std::int64_t end_of(std::int64_t start, double length);
// Milliseconds the event and [start, end) share, never below 0.
std::int64_t overlap(const EventInfo& e, std::int64_t start, std::int64_t end);
// Not all-day and at most 8 hours long.
bool timed(const EventInfo& e);
// Larger overlap first; equal overlaps keep their order.
void by_overlap(std::vector<EventInfo>& events, std::int64_t start, std::int64_t end);
// The timed events that cover at least half of the shorter of event and
// recording (a shorter length of 0 gives none), best first.
std::vector<EventInfo> candidates(const std::vector<EventInfo>& around, std::int64_t start, double length);
// The candidates, then the other timed events that overlap at all, larger
// overlap first: what the pop-over lists.
std::vector<EventInfo> offered(const std::vector<EventInfo>& around, std::int64_t start, double length);

// Whether the automatic matching may link it: no link of either form and a
// duration.
bool matchable(const Recording& r);

// UTC, whole seconds (fractions dropped), with Z: 2025-03-04T08:30:00Z.
std::string iso(std::int64_t ms);
// calendar.json's linked form; chosen_by is "auto" or "user".
Json link(const EventInfo& e, std::string_view chosen_by);
// Writes calendar.json whole and takes the link into memory; on failure the
// recording keeps its link.
Result<> set_link(Recording& r, const Json& link);
// The automatic matching's write, off the main thread: calendar.json into
// the folder only where none is, so that a link the user makes meanwhile
// stays (false then). The main thread takes it with take_link.
Result<bool> place_link(const std::filesystem::path& folder, const Json& link);
void take_link(Recording& r, const Json& link);

// The addresses of a text cut at ",", ";", spaces and line feeds, lower case.
std::set<std::string> email_set(std::string_view text);
// The same addresses in their order, joined with ", ".
std::string normalised_emails(std::string_view text);

// excludedCalendars of the preferences' values: its texts.
std::set<std::string> excluded(const Json& values);
// The excluded set after a calendar's tick, as a sorted array of texts.
Json excluded_after(std::set<std::string> excluded, const std::string& id, bool on);
// By account, then title, as bytes.
void sort_choices(std::vector<CalendarChoice>& choices);

}  // namespace calendar

namespace calendar_view {

// "09:00–09:45 · 2 attendees", local times.
std::string detail(const EventInfo& e);
// The event a link was made from, as far as calendar.json keeps it; none
// without an event_id or a start and end that parse.
std::optional<EventInfo> linked(const CalendarLink& link);

}  // namespace calendar_view
