/*
 * Changes how a recording is filed by rewriting the small JSON files in its folder. The three
 * folder setters share one helper and differ only in what they record as the filer. Disk comes
 * first: memory is updated only after the write succeeds, so the two do not drift apart on an
 * error. Moving between memo and conversation touches two files, and so it undoes the first write
 * when the second fails.
 */
#include "app/model/filing.h"

#include <fmt/format.h>

#include "app/model/library_list.h"
#include "app/model/shown.h"
#include "app/model/user_state.h"
#include "core/files.h"
#include "core/meta.h"
#include "core/moment.h"
#include "core/state_file.h"

namespace fs = std::filesystem;

namespace filing {
namespace {

Result<> file(Recording& r, const std::optional<std::string>& folder, const std::optional<std::string>& filed_by) {
  Json state = kept_state(TRY(state_file::read_object(r.folder)));
  if (folder) state["folder"] = *folder;
  else state.erase("folder");
  // Without a filer the existing value stays as it is, unlike the folder, which is erased when
  // none is given.
  if (filed_by) state["filed_by"] = *filed_by;
  TRY(state_file::write_object(r.folder, state));
  r.state.edit().folder = folder;
  if (filed_by) r.state.edit().filed_by = *filed_by;
  return {};
}

}  // namespace

Json kept_state(const std::optional<Json>& state) {
  // A missing state, or one that is not an object, starts out empty. Either way actions_done is
  // present in the result.
  Json out = state && state->is_object() ? state_file::user_keys(*state) : Json::object();
  if (!out.contains("actions_done")) out["actions_done"] = Json::object();
  return out;
}

Result<> set_folder(Recording& r, const std::optional<std::string>& folder) { return file(r, folder, "hand"); }

Result<> follow_folder(Recording& r, const std::optional<std::string>& folder) { return file(r, folder, std::nullopt); }

Result<> file_on_its_own(Recording& r, const std::optional<std::string>& folder, std::string_view filed_by) {
  return file(r, folder, std::string(filed_by));
}

Result<> set_no_event(Recording& r) {
  Json link = Json::object();
  link["attendees"] = Json::array();
  link["chosen_by"] = "user";
  TRY(state_file::replace(r.folder / "calendar.json", state_file::render(link)));
  r.calendar = CalendarLink{};
  return {};
}

bool can_move(const Recording& r, bool to_memo) {
  if (Recording::run_state(r) != RunState::Done) return false;
  // Only a real change of kind is allowed: a memo can become a conversation and a conversation a
  // memo, and only once the run is done.
  return r.is_memo() ? !to_memo : to_memo;
}

Result<> move_kind(const Recording& r, bool to_memo) {
  fs::path state_path = r.folder / "state.json";
  bool existed = files::has_metadata(state_path);
  std::optional<std::string> before;
  // The old text is read before anything is written. If it cannot be read the move stops here,
  // because there would be nothing to restore from.
  if (existed) before = TRY(files::read_text(state_path).context("keeping {} as it is", state_path.string()));
  Json state = kept_state(TRY(state_file::read_object(r.folder)));
  // Ticks and checked doubts belong to the note of the old kind, so they are cleared before the
  // recording is queued again.
  state["actions_done"] = Json::object();
  state.erase("checked_doubts");
  TRY(state_file::write_object(r.folder, state));

  Json changes = Json::object();
  changes["kind"] = to_memo ? "memo" : "conversation";
  changes["kind_by"] = "user";
  changes["queued_at"] = state_file::now();
  changes["error"] = nullptr;
  changes["status"] = "waiting";
  // The recording in memory is not touched; the new kind is only on disk when this succeeds.
  Result<Json> updated = meta::update(r.folder, changes);
  if (updated) return {};

  // Put state.json back as it was before the move.
  Error err = std::move(updated).error();
  Result<> restored = before ? state_file::replace(state_path, *before) : Result<>{};
  // There was no state.json before, so putting things back means removing the one just written. A
  // file that is already gone is not an error here.
  if (!before) {
    std::error_code ec;
    fs::remove(state_path, ec);
    if (ec) restored = Error(ec.message()).context("removing {}", state_path.string());
  }
  // Both failures are reported together, since state.json may now lack the earlier ticks while
  // meta.json was not updated.
  if (!restored)
    err.push_context(fmt::format("putting back {} failed too ({:#})", state_path.string(), restored.error()));
  return std::move(err).context("writing meta.json");
}

std::optional<std::pair<std::string, std::string>> event_line(const CalendarLink& link) {
  if (!link.event_id || !link.title) return std::nullopt;
  std::string attendees = library::counted(link.attendees.size(), "attendee");
  std::optional<moment::Local> start = link.start ? moment::parse(*link.start) : std::nullopt;
  std::optional<moment::Local> end = link.end ? moment::parse(*link.end) : std::nullopt;
  // The time range needs both ends. If either is missing or does not parse, only the attendee
  // count is shown.
  std::string detail = start && end
                           ? fmt::format("{}–{} · {}", moment::hh_mm(*start), moment::hh_mm(*end), attendees)
                           : attendees;
  return std::pair{shown::cut(*link.title), std::move(detail)};
}

}  // namespace filing
