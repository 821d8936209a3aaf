// The settings form's texts that come from plain values: the note
// language's name, the Voice Memos line, an import's status line and the
// date from which memos are taken.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "app/model/voice_memos.h"
#include "core/moment.h"

namespace settings_form {

// "As spoken" for "auto", the English name of a known code, else the code.
std::string language_name(std::string_view code);

struct Line {
  std::string text;
  bool problem = false;  // a failure: the row marks it
  bool operator==(const Line&) const = default;
};

// The memos line: no folder, the number of memos listed, or why the list
// failed.
Line voice_memos_line(const std::optional<std::expected<std::size_t, MemosProblem>>& listed);
// Reads the folder and makes its line.
Line voice_memos_line();

// The status line of an import that ended at `at` with `count` recordings
// put in line, or with an error.
Line import_line(const moment::Local& at, std::size_t count, const std::optional<std::string>& error);

// "Fri 5 Jan 2024": the local date of an RFC 3339 moment, today's when it
// is absent or does not read.
std::string since_date(const std::optional<std::string>& moment, const moment::Date& today);

}  // namespace settings_form
