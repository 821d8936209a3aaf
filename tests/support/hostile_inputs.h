// Hostile inputs that a shared calendar or a feed can hand the user, as
// generators (the large ones) and one small fixture.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace hostile {

// A zone whose rule changes every second since 1601, and one event in it.
inline std::string zone_every_second() {
  return slurp(std::filesystem::path(KAVRO_SOURCE_DIR) / "tests/platform/fixtures/hostile/zone-every-second.ics");
}

// Events that repeat every minute since 1900.
inline std::string minutely_events(int events) {
  std::string out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
  for (int i = 0; i < events; ++i)
    out += "BEGIN:VEVENT\r\nUID:m" + std::to_string(i) +
           "\r\nDTSTART:19000101T000000Z\r\nDTEND:19000101T000030Z\r\nRRULE:FREQ=MINUTELY\r\nSUMMARY:M\r\nEND:VEVENT\r\n";
  return out + "END:VCALENDAR\r\n";
}

// One event whose DESCRIPTION is one line of bytes.
inline std::string long_line(std::size_t bytes) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:long\r\nDTSTART:20270101T100000Z\r\nDESCRIPTION:" +
         std::string(bytes, 'x') + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A JSON object of exactly `bytes` bytes: these members (a text such as
// `"data":[]`), then a "pad" member that fills it up.
inline std::string json_of_size(const std::string& members, std::size_t bytes) {
  std::string out = "{" + members + ",\"pad\":\"";
  out.append(bytes - out.size() - 2, 'x');
  return out + "\"}";
}

// Elements nested depth deep.
inline std::string nested_xml(std::size_t depth) {
  std::string out;
  out.reserve(depth * 7);
  for (std::size_t i = 0; i < depth; ++i) out += "<a>";
  for (std::size_t i = 0; i < depth; ++i) out += "</a>";
  return out;
}

// One JSON object of many members, each a small list.
inline std::string many_members(std::size_t members) {
  std::string out = "{";
  out.reserve(members * 16);
  for (std::size_t i = 0; i < members; ++i) {
    if (i) out += ',';
    out += "\"k" + std::to_string(i) + "\":[1]";
  }
  return out + "}";
}

}  // namespace hostile
