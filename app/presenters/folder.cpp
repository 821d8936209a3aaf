/*
 * Keeps the page of the folder being edited in step with the view state, and turns what the user
 * does there into changes of the preferences, the stored folder rules and the recordings' folders.
 * The open folder's name lives in the view state, and a handler that needs it does nothing when no
 * page is open. Rule changes pass through one edit helper that works on the library's rules, and
 * the page is then filled by reading them from there again. Handlers that change the view do so in
 * an inner block, so their write access has ended by the time the page is opened or shown.
 */
#include "app/presenters/folder.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "app/controller.h"
#include "app/presenters/save_prefs.h"
#include "app/model/filing.h"
#include "app/model/folder_page.h"
#include "app/model/library_list.h"
#include "app/presenters/alert.h"
#include "app/presenters/list.h"
#include "app/ui/window/folder_data.h"
#include "core/strings.h"

namespace fr = folder_rules;

namespace {

// The id goes along because show matches the lines by it when it refills a group's list.
QVariant condition(const folder_page::ConditionRow& r) {
  return QVariant::fromValue(RuleCondition{.id = q(r.id),
                                           .choices = menu_rows(r.choices),
                                           .field = q(r.field),
                                           .numeric = r.numeric,
                                           .op = q(r.op),
                                           .ops = menu_rows(r.ops),
                                           .placeholder = q(r.placeholder),
                                           .removable = r.removable,
                                           .value = q(r.value),
                                           .value_label = q(r.value_label),
                                           .widest_field = q(r.widest_field),
                                           .widest_op = q(r.widest_op),
                                           .widest_value = q(r.widest_value)});
}

// Names are compared exactly, and a recording without a folder counts for none. The page's count
// and the deletion alert both come from here, so they agree.
std::size_t count_in(const std::vector<Recording>& recordings, const std::string& name) {
  return std::size_t(std::count_if(recordings.begin(), recordings.end(),
                                   [&](const Recording& r) { return r.state->folder && *r.state->folder == name; }));
}

}  // namespace

// The name is returned as a copy and the read access ends with the expression, so the caller is
// free to take write access next.
std::optional<std::string> FolderPresenter::edited() const { return c.view.read()->edited_folder(); }

FolderData* FolderPresenter::data() const { return globals().find<FolderData>(); }

Result<> FolderPresenter::connect(Globals& g) {
  FolderData* f = TRY(presenters::global<FolderData>(g));
  App* app = TRY(presenters::global<App>(g));
  // The slots hold the presenter weakly: connecting a signal does not keep it alive, and one that
  // comes after it is gone finds nothing to call.
  auto weak = self(this);
  using presenters::bind;
  // The signal carries a text that edit_folder has no use for, as it takes the folder from the
  // sidebar.
  QObject::connect(app, &App::edit_folder, app, [weak](const QString&) {
    if (auto p = weak.lock()) p->edit_folder();
  });
  QObject::connect(app, &App::add_folder, app, bind(weak, &FolderPresenter::add_folder));
  QObject::connect(f, &FolderData::draft_edited, f, bind(weak, &FolderPresenter::draft_edited));
  QObject::connect(f, &FolderData::renamed, f, bind(weak, &FolderPresenter::rename_folder));
  QObject::connect(f, &FolderData::icon_picked, f, bind(weak, &FolderPresenter::icon_picked));
  QObject::connect(f, &FolderData::mode_picked, f, bind(weak, &FolderPresenter::mode_picked));
  QObject::connect(f, &FolderData::add_group, f, bind(weak, &FolderPresenter::add_group));
  QObject::connect(f, &FolderData::remove_group, f, bind(weak, &FolderPresenter::remove_group));
  QObject::connect(f, &FolderData::add_condition, f, bind(weak, &FolderPresenter::add_condition));
  QObject::connect(f, &FolderData::remove_condition, f, bind(weak, &FolderPresenter::remove_condition));
  QObject::connect(f, &FolderData::field_picked, f, bind(weak, &FolderPresenter::field_picked));
  QObject::connect(f, &FolderData::op_picked, f, bind(weak, &FolderPresenter::op_picked));
  // A picked value and a typed one take the same way.
  QObject::connect(f, &FolderData::value_edited, f, bind(weak, &FolderPresenter::value_edited));
  QObject::connect(f, &FolderData::value_picked, f, bind(weak, &FolderPresenter::value_edited));
  QObject::connect(f, &FolderData::prompt_edited, f, bind(weak, &FolderPresenter::prompt_edited));
  QObject::connect(f, &FolderData::file_past, f, bind(weak, &FolderPresenter::file_past));
  QObject::connect(f, &FolderData::delete_asked, f, bind(weak, &FolderPresenter::delete_asked));
  return {};
}

void FolderPresenter::settle() {
  if (c.library_read.reading() && edited()) c.library_read.wait_for_texts();
}

void FolderPresenter::show(const presenters::State& s, Globals& g) {
  const view::State& v = s.view;
  // The draft, the problem and the prompt are not filled here. open and the typing handlers set
  // them, so a refresh in the middle of typing does not overwrite what stands in the field.
  auto name = v.edited_folder();
  if (!name) return;
  FolderData* f = g.find<FolderData>();
  PUT(f, count_text, q(folder_page::count_text(count_in(v.recordings, *name))));

  auto icon = v.prefs.folder_icons.find(*name);
  std::string symbol = icon == v.prefs.folder_icons.end() ? "folder" : icon->second;
  // Three outcomes: a failed read shows the notice and default rules, a read that finds nothing
  // stored shows default rules without a notice, and otherwise the folder's own rules are taken.
  auto stored = fr::read(c.library);
  PUT(f, unread, stored ? QString() : q(folder_page::unread_notice(stored.error())));
  fr::FolderRules rules = stored && *stored ? fr::rules_for(**stored, *name) : fr::FolderRules{};

  PUT(f, folder, q(*name));
  PUT(f, symbol, q(symbol));
  QVariantList icons;
  for (const auto& i : folder_page::icons())
    icons.push_back(QVariant::fromValue(FolderIcon{.label = i.label, .selected = symbol == i.symbol, .symbol = i.symbol}));
  f->icons->update(std::move(icons), "symbol");
  PUT(f, mode, int(rules.mode));
  QStringList modes;
  for (fr::Mode m : fr::kModes) modes << fr::label(m);
  PUT(f, modes, modes);

  f->field_menu->update(menu_rows(folder_page::fields({std::begin(fr::kFields), std::end(fr::kFields)})),
                        [](const QVariant& e) { return e.value<MenuEntry>().key + '/' + e.value<MenuEntry>().title; });
  // Each group's lines are updated in place, keyed by the condition's id,
  // so a line being pressed survives the refill its own commit causes.
  auto groups = folder_page::group_rows(rules);
  QVariantList group_rows;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    QVariantList lines;
    for (const auto& r : groups[i].conditions) lines.push_back(condition(r));
    // The lists belong to places, not to groups: when the first of three groups is removed, the
    // second group's lines go into list 0 and the third's into list 1.
    RowList* list = f->conditions(i);
    list->update(std::move(lines), "id");
    group_rows.push_back(QVariant::fromValue(RuleGroup{.key = QString::number(i),
                                                       .conditions = list,
                                                       .several = groups[i].several,
                                                       .title = q(groups[i].title)}));
  }
  f->groups->update(std::move(group_rows), "key");
  // Empties the lists of groups that are gone and stops at the first one already empty. After
  // going from three groups to two, list 2 is emptied and list 3 ends the loop. This needs lists
  // filled from the front without a gap, which is why remove_condition leaves a group its last
  // condition.
  for (std::size_t i = groups.size(); f->conditions(i)->count() > 0; ++i) f->conditions(i)->update({}, "id");

  // file_past picks its recordings with the same two calls, so the number on the page is the
  // number it will try to file.
  auto subjects = fr::unfiled_subjects(v.recordings, rules);
  std::size_t n = fr::past_matches(subjects, rules).size();
  PUT(f, past_count, q(folder_page::past_count(n)));
  PUT(f, past_label, q(folder_page::past_label(n)));
}

// The fields are filled before the list presenter marks the page as open and shows everything, so
// the page comes up with this folder's texts and not the last one's.
void FolderPresenter::open(const std::string& name) {
  FolderData* f = data();
  PUT(f, draft, q(name));
  PUT(f, problem, QString());
  PUT(f, prompt, q(fr::rules_for(fr::read_or_empty(c.library), name).prompt));
  list_.open_folder_page(name);
}

void FolderPresenter::edit_folder() {
  // A copy, so that read access has ended before open leads to a write.
  library::Sidebar sidebar = c.view.read()->sidebar;
  if (sidebar.kind == library::Sidebar::Folder) open(sidebar.name);
}

void FolderPresenter::add_folder() {
  std::string name;
  {
    // Held from the search for a free name until the save, so no other writer can take the name in
    // between.
    auto v = c.view.write();
    name = folder_page::free_name(library::folders(v->recordings, v->prefs.folders, v->prefs.folder_order));
    Json folders = v->prefs.folders;
    folders.push_back(name);
    // An empty order is the names' own: the new folder goes after them.
    Json order = v->prefs.folder_order.empty()
                     ? Json(library::folders(v->recordings, v->prefs.folders, v->prefs.folder_order))
                     : Json(v->prefs.folder_order);
    // With no stored order and the folders A and B, this writes A, B and the new name. Written
    // alone, the new name would be the whole order.
    order.push_back(name);
    // Both lists go in one save, and a failed save leaves without opening a page for a folder that
    // was not stored.
    if (!presenters::save_prefs(c, v->prefs, [&](Prefs& p) {
          p.set("folders", std::move(folders));
          p.set("folderOrder", std::move(order));
        }))
      return;
  }
  open(name);
  PUT(data(), name_focus_requested, true);
}

// Checks while the user types and saves nothing; rename_folder does that. The folder's present
// name is no problem, so typing back to it clears the message.
void FolderPresenter::draft_edited(const std::string& typed) {
  auto name = edited();
  if (!name) return;
  std::optional<std::string> problem;
  if (typed != *name) {
    auto v = c.view.read();
    problem = fr::problem_renaming(library::folders(v->recordings, v->prefs.folders, v->prefs.folder_order), *name, typed);
  }
  PUT(data(), problem, q(problem.value_or("")));
}

void FolderPresenter::rename_folder(const std::string& typed) {
  auto old = edited();
  if (!old) return;
  // The trimmed name is what gets compared and stored. Typing "Work " over "Work" is therefore no
  // rename and just puts the old name back into the field.
  std::string now(strings::trim_unicode(typed));
  std::optional<std::string> problem;
  {
    auto v = c.view.read();
    problem = fr::problem_renaming(library::folders(v->recordings, v->prefs.folders, v->prefs.folder_order), *old, typed);
  }
  if (now == *old || problem) {
    PUT(data(), draft, q(*old));
    PUT(data(), problem, QString());
    return;
  }
  // In snapshot mode nothing is written or moved; the page still opens under the new name.
  if (!c.snapshot) {
    // The three preferences go first, in one write: when it fails nothing
    // has moved, and no recording is left in a folder the sidebar lost.
    {
      auto v = c.view.write();
      const Prefs& was = v->prefs;
      Json folders = Json::array();
      bool replaced = false;
      for (const auto& f : was.folders) {
        bool here = !replaced && f == *old;
        replaced = replaced || here;
        folders.push_back(here ? now : f);
      }
      // A folder can be known from its recordings alone and be missing in the preferences. With A
      // and B listed, renaming B to C gives A, C, while renaming an unlisted D to C gives A, B, C.
      if (!replaced) folders.push_back(now);
      Json order = Json::array();
      // Unlike the folders, a name missing from the order is not added to it.
      for (const auto& f : was.folder_order) order.push_back(f == *old ? now : f);
      Json icons = Json::object();
      for (const auto& [k, symbol] : was.folder_icons) icons[k == *old ? now : k] = symbol;
      if (!presenters::save_prefs(c, v->prefs, [&](Prefs& p) {
            p.set("folders", std::move(folders));
            p.set("folderOrder", std::move(order));
            p.set("folderIcons", std::move(icons));
          })) {
        PUT(data(), draft, q(*old));
        PUT(data(), problem, QString());
        return;
      }
      // Each recording is changed in place, which is why write access is still held. One that
      // cannot be moved is told in the error stream and the toast, and the others go on.
      for (Recording& r : v->recordings) {
        if (!r.state->folder || *r.state->folder != *old) continue;
        if (auto moved = filing::follow_folder(r, now); !moved) {
          std::string line = fmt::format("Could not move {} to {}: {:#}", r.meta.id, now, moved.error());
          fmt::print(stderr, "{}\n", line);
          c.say(line);
        }
      }
    }
    // The rules follow last. When this fails the rename stands, the failure is told, and the page
    // opens under the new name.
    if (auto moved = fr::move(c.library, *old, now); !moved)
      c.say(fmt::format("Could not save the folder rules: {:#}", moved.error()));
  }
  open(now);
}

void FolderPresenter::icon_picked(const std::string& symbol) {
  auto name = edited();
  if (!name) return;
  {
    auto v = c.view.write();
    // Built anew without this folder's entry, so picking "folder" for a folder that had another
    // icon removes its entry; show and the sidebar fall back to "folder" for a missing one.
    Json icons = Json::object();
    for (const auto& [k, s] : v->prefs.folder_icons)
      if (k != *name) icons[k] = s;
    // The default icon is never stored.
    if (symbol != "folder") icons[*name] = symbol;
    presenters::save_prefs(c, v->prefs, [&](Prefs& p) { p.set("folderIcons", std::move(icons)); });
  }
  // Runs after a failed save too, so the page shows the icon the preferences hold and not the one
  // that was pressed.
  c.show();
}

// The places come from the window as plain numbers, so both ends are checked. The pointer leads
// into rules and holds only until a group or condition is added or removed.
fr::Condition* FolderPresenter::at(fr::FolderRules& rules, int group, int condition) {
  if (group < 0 || std::size_t(group) >= rules.groups.size()) return nullptr;
  auto& g = rules.groups[std::size_t(group)];
  if (condition < 0 || std::size_t(condition) >= g.size()) return nullptr;
  return &g[std::size_t(condition)];
}

// The handlers below describe a change as a function on the rules, which fr::edit applies to this
// folder's. Some of these functions capture their caller's arguments by reference, so the change
// must run before this returns and may not be kept for later.
void FolderPresenter::edit(const std::function<void(fr::FolderRules&)>& change, bool refresh) {
  auto name = edited();
  if (!name) return;
  if (auto done = fr::edit(c.library, *name, change, !c.snapshot); !done) {
    fmt::print(stderr, "Could not save the folder rules: {:#}\n", done.error());
    c.say(fmt::format("Could not save the folder rules: {:#}", done.error()));
  }
  // Also done after a failure, so the page goes by what the library holds. Just this page is
  // filled again.
  if (refresh) c.show_with([this](const presenters::State& s) { show(s, globals()); });
}

void FolderPresenter::mode_picked(int mode) {
  // A number outside the range takes the nearest mode: -1 becomes 0 and 7 becomes 2. show sends
  // the mode as its enum number while this reads it as a place in kModes, so the two orders must
  // agree.
  fr::Mode m = fr::kModes[std::clamp(mode, 0, 2)];
  edit([m](fr::FolderRules& r) { r = r.with_mode(m); });
}

void FolderPresenter::add_group() {
  // A new group starts with one condition, so no empty group is made.
  edit([](fr::FolderRules& r) { r.groups.push_back({fr::Condition::make(fr::Field::eventTitle)}); });
}

void FolderPresenter::remove_group(int group) {
  // The last group stays, and a place that no longer exists changes nothing. The checks are made
  // inside the change, against the rules being edited and not those the page last showed.
  edit([group](fr::FolderRules& r) {
    if (r.groups.size() > 1 && group >= 0 && std::size_t(group) < r.groups.size()) r.groups.erase(r.groups.begin() + group);
  });
}

void FolderPresenter::add_condition(int group) {
  edit([group](fr::FolderRules& r) {
    if (group >= 0 && std::size_t(group) < r.groups.size())
      r.groups[std::size_t(group)].push_back(fr::Condition::make(fr::Field::eventTitle));
  });
}

void FolderPresenter::remove_condition(int group, int condition) {
  edit([group, condition](fr::FolderRules& r) {
    if (!at(r, group, condition)) return;
    auto& g = r.groups[std::size_t(group)];
    // The last condition of a group stays; remove_group takes it away together with its group.
    if (g.size() > 1) g.erase(g.begin() + condition);
  });
}

void FolderPresenter::field_picked(int group, int condition, const std::string& key) {
  auto field = fr::field_from_key(key);
  if (!field) return;
  edit([&](fr::FolderRules& r) {
    // Inside this function c is the condition and hides the controller. Picking the field it
    // already has leaves the operator and the value alone.
    fr::Condition* c = at(r, group, condition);
    if (!c || c->field == *field) return;
    // Another field starts over with its own defaults, but keeps the id, so the page updates the
    // same line and does not replace it.
    std::string id = c->id;
    *c = fr::Condition::make(*field);
    c->id = std::move(id);
  });
}

void FolderPresenter::op_picked(int group, int condition, const std::string& key) {
  auto op = fr::op_from_key(key);
  if (!op) return;
  edit([&](fr::FolderRules& r) {
    if (fr::Condition* c = at(r, group, condition)) c->op = *op;
  });
}

void FolderPresenter::value_edited(int group, int condition, const std::string& text) {
  edit([&](fr::FolderRules& r) {
    if (fr::Condition* c = at(r, group, condition)) c->value = text;
  });
}

void FolderPresenter::prompt_edited(const std::string& text) {
  // Not refreshed: show does not fill the prompt field, and the past matches need not be worked
  // out again for each edit of the text.
  edit([&](fr::FolderRules& r) { r.prompt = text; }, false);
}

void FolderPresenter::file_past() {
  auto name = edited();
  if (!name) return;
  fr::FolderRules rules = fr::rules_for(fr::read_or_empty(c.library), *name);
  // Waited for before matching, since rules that look at what was said would pass over recordings
  // whose texts are not in yet.
  c.library_read.wait_for_texts();
  {
    auto v = c.view.write();
    // past_matches gives pointers into subjects, so subjects must stay alive through the loop.
    // Just the ids leave the block, and filing then changes the recordings with no subject still
    // in use.
    std::set<std::string> ids;
    {
      auto subjects = fr::unfiled_subjects(v->recordings, rules);
      for (const fr::Subject* s : fr::past_matches(subjects, rules)) ids.insert(s->id);
    }
    for (Recording& r : v->recordings) {
      if (!ids.contains(r.meta.id)) continue;
      // A recording that cannot be filed is noted in the error stream, and the rest are still
      // filed.
      if (auto filed = filing::file_on_its_own(r, *name, "rules"); !filed)
        fmt::print(stderr, "Could not file {}: {:#}\n", r.meta.id, filed.error());
    }
  }
  c.show();
}

void FolderPresenter::delete_asked() {
  auto name = edited();
  if (!name) return;
  // Deletes nothing itself: it counts what the folder holds and leaves the question, and what
  // follows from it, to the alert.
  std::size_t n = count_in(c.view.read()->recordings, *name);
  alert_.ask_delete_folder(*name, n);
}
