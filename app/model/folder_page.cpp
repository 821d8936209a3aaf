/*
 * Prepares what the folder page shows as plain values, so that rows can be compared and built
 * without a window. Labels, operators and choices come from the folder_rules catalogue; group_rows
 * walks a folder's groups and has condition_row make each line, with the current choice marked and
 * the longest labels worked out beside it. The remaining functions word the counts, alerts and
 * notices, and find an unused name for a new folder. Nothing here reads or writes files.
 */
#include "app/model/folder_page.h"

#include <fmt/format.h>

#include "core/strings.h"
#include "core/unicode.h"

namespace folder_page {

namespace fr = folder_rules;

const std::vector<Icon>& icons() {
  static const std::vector<Icon> list = {
      {"folder", "Folder"},
      {"person", "Person"},
      {"person.2", "Two people"},
      {"person.3", "Group"},
      {"briefcase", "Briefcase"},
      {"building.2", "Building"},
      {"house", "House"},
      {"brain.head.profile", "Head"},
      {"bubble.left.and.bubble.right", "Chat"},
      {"phone", "Phone"},
      {"chart.bar", "Chart"},
      {"lightbulb", "Idea"},
      {"megaphone", "Megaphone"},
      {"hammer", "Hammer"},
      {"eurosign.circle", "Euro"},
      {"book.closed", "Book"},
      {"star", "Star"},
      {"heart", "Heart"},
      {"flag", "Flag"},
      {"leaf", "Leaf"},
  };
  return list;
}

Entry entry(std::string key, std::string title, bool marked) {
  return Entry{std::move(key), marked ? "checkmark" : "", std::move(title)};
}

std::string widest(const std::vector<std::string>& texts) {
  std::string best;
  std::size_t most = 0;
  for (const auto& t : texts) {
    std::size_t n = unicode::length(t);
    // With >= a later text replaces one of equal length: of "more than", "less than" and "is", the
    // first two have 9 characters and "less than" is returned. An empty list gives an empty text.
    if (n >= most) {
      most = n;
      best = t;
    }
  }
  return best;
}

std::vector<Entry> fields(const std::vector<fr::Field>& list) {
  std::vector<Entry> out;
  std::string_view last;
  for (fr::Field f : list) {
    // Only the previous heading is remembered, so fields of one heading must stand together in the
    // list, or their heading appears twice.
    if (last != fr::heading(f)) {
      last = fr::heading(f);
      out.push_back(entry("", std::string(last), false));
    }
    out.push_back(entry(fr::key(f), fr::label(f), false));
  }
  return out;
}

namespace {

const std::string& widest_field() {
  // The catalogue's labels are fixed, so the longest is worked out on first use and shared by all
  // rows.
  static const std::string w = [] {
    std::vector<std::string> labels;
    for (fr::Field f : fr::kFields) labels.push_back(fr::label(f));
    return widest(labels);
  }();
  return w;
}

}  // namespace

ConditionRow condition_row(const fr::Condition& c, bool removable) {
  ConditionRow row;
  row.id = c.id;
  std::vector<std::string> labels;
  for (const auto& ch : fr::choices(c.field)) {
    row.choices.push_back(entry(ch.key, ch.label, ch.key == c.value));
    labels.push_back(ch.label);
    // Stays empty when the field has no choices or the stored value is none of their keys;
    // row.value still carries the raw value.
    if (row.value_label.empty() && ch.key == c.value) row.value_label = ch.label;
  }
  row.widest_value = widest(labels);
  // Without this the choice labels would compete for widest_op: for the kind field, "conversation"
  // would win over "is not".
  labels.clear();
  for (fr::Op op : fr::ops(c.field)) {
    row.ops.push_back(entry(fr::key(op), fr::label(op), op == c.op));
    labels.push_back(fr::label(op));
  }
  row.widest_op = widest(labels);
  row.field = fr::label(c.field);
  row.numeric = fr::numeric(c.field);
  row.op = fr::label(c.op);
  row.placeholder = fr::placeholder(c.field);
  row.removable = removable;
  row.value = c.value;
  row.widest_field = widest_field();
  return row;
}

std::vector<GroupRow> group_rows(const fr::FolderRules& rules) {
  std::vector<GroupRow> out;
  for (const auto& group : rules.groups) {
    GroupRow g;
    // The sole condition of a group is not removable, so a row cannot leave its group empty.
    for (const auto& c : group) g.conditions.push_back(condition_row(c, group.size() > 1));
    g.several = rules.groups.size() > 1;
    g.title = group.size() > 1 ? "When all of these match" : "When this matches";
    out.push_back(std::move(g));
  }
  return out;
}

std::string count_text(std::size_t n) {
  if (n == 0) return "No recordings yet";
  return fmt::format("{} recording{}", n, n == 1 ? "" : "s");
}

std::string past_count(std::size_t n) {
  if (n == 0) return "No recording you already have matches.";
  if (n == 1) return "1 recording you already have matches.";
  return fmt::format("{} recordings you already have match.", n);
}

std::string past_label(std::size_t n) { return n == 0 ? "" : n == 1 ? "File it here" : "File them here"; }

std::string delete_title(std::string_view folder) { return fmt::format("Delete the folder “{}”?", folder); }

std::string delete_message(std::size_t n) {
  if (n == 0) return "It has no recordings.";
  if (n == 1) return "Its 1 recording stays, with no folder.";
  return fmt::format("Its {} recordings stay, with no folder.", n);
}

std::string free_name(const std::vector<std::string>& names) {
  // Each name can block one number at most, so the search ends by names.size() + 1. With "new
  // folder" and "New Folder 3" taken, the result is "New Folder 2".
  for (int i = 1;; ++i) {
    std::string name = i == 1 ? std::string("New Folder") : fmt::format("New Folder {}", i);
    std::string want = strings::lower(name);
    bool taken = false;
    for (const auto& n : names) taken = taken || strings::lower(n) == want;
    if (!taken) return name;
  }
}

// The promise that nothing is written rests on folder_rules::edit and move, which return the read
// error before they reach save.
std::string unread_notice(const Error& error) {
  return fmt::format(
      "folders.json could not be read: {:#}\nThe filing rules are not shown, and nothing is written to the file "
      "while it does not read.",
      error);
}

}  // namespace folder_page
