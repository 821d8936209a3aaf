// The folder page's rows without a window: the rule groups and their
// condition lines, the field menu, the icon choices and the page's texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/folder_rules.h"

namespace folder_page {

// One menu row; an empty key is a heading that cannot be picked.
struct Entry {
  std::string key;
  std::string icon;  // "checkmark" on the current choice
  std::string title;
  bool operator==(const Entry&) const = default;
};

struct ConditionRow {
  std::string id;
  std::vector<Entry> choices;
  std::string field;
  bool numeric = false;
  std::string op;
  std::vector<Entry> ops;
  std::string placeholder;
  bool removable = false;
  std::string value;
  std::string value_label;
  std::string widest_field;
  std::string widest_op;
  std::string widest_value;
  bool operator==(const ConditionRow&) const = default;
};

struct GroupRow {
  std::vector<ConditionRow> conditions;
  bool several = false;
  std::string title;
  bool operator==(const GroupRow&) const = default;
};

struct Icon {
  const char* symbol;
  const char* label;
};
// The twenty icon choices, in order.
const std::vector<Icon>& icons();

Entry entry(std::string key, std::string title, bool marked);
// The longest text by characters; of equal lengths the last.
std::string widest(const std::vector<std::string>& texts);
// The field menu: each heading followed by its fields, nothing marked.
std::vector<Entry> fields(const std::vector<folder_rules::Field>& list);
ConditionRow condition_row(const folder_rules::Condition& c, bool removable);
std::vector<GroupRow> group_rows(const folder_rules::FolderRules& rules);

// "No recordings yet", "1 recording", "3 recordings".
std::string count_text(std::size_t n);
// The past-recordings line and its link.
std::string past_count(std::size_t n);
std::string past_label(std::size_t n);
// The filing section's place while folders.json exists but does not read:
// the file's error (its chain), and that nothing writes it.
std::string unread_notice(const Error& error);
// The deletion alert's title and message.
std::string delete_title(std::string_view folder);
std::string delete_message(std::size_t n);

// The first of "New Folder", "New Folder 2", … that no name takes, ignoring
// case as a rename does.
std::string free_name(const std::vector<std::string>& names);

}  // namespace folder_page
