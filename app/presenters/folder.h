// The folder page: its name, icon and count, the filing mode with the rules
// or the prompt, the past recordings the rules match, the deletion alert;
// App.edit_folder and the sidebar's "+", which makes a folder.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/model/folder_rules.h"
#include "app/presenters/presenter.h"

class ListPresenter;
class AlertPresenter;
class FolderData;

class FolderPresenter : public presenters::Presenter {
 public:
  FolderPresenter(Controller& c, ListPresenter& list, AlertPresenter& alert) : Presenter(c), list_(list), alert_(alert) {}

  // Fills FolderData while a folder's page is open.
  void show(const presenters::State& s, Globals& g) override;
  // The page counts what was said in every recording: a second pass still
  // reading is waited for while it is open.
  void settle() override;
  Result<> connect(Globals& g) override;

  // Opens the folder's page: the name field shows the name, the prompt
  // field the folder's prompt.
  void open(const std::string& name);
  // App.edit_folder: the page of the folder the sidebar shows.
  void edit_folder();
  // The sidebar's "+": a new folder with a free name, its page open with
  // the name field ready for typing.
  void add_folder();

  void draft_edited(const std::string& typed);
  void rename_folder(const std::string& typed);
  void icon_picked(const std::string& symbol);
  void mode_picked(int mode);
  void add_group();
  void remove_group(int group);
  void add_condition(int group);
  void remove_condition(int group, int condition);
  void field_picked(int group, int condition, const std::string& key);
  void op_picked(int group, int condition, const std::string& key);
  void value_edited(int group, int condition, const std::string& text);
  void prompt_edited(const std::string& text);
  void file_past();
  void delete_asked();

 private:
  std::optional<std::string> edited() const;
  FolderData* data() const;
  // One rule edit on the open folder's rules: saved (but in snapshot mode),
  // a failure told in the toast, then the page refreshed unless told not to.
  void edit(const std::function<void(folder_rules::FolderRules&)>& change, bool refresh = true);
  // The condition at the place, none past the end.
  static folder_rules::Condition* at(folder_rules::FolderRules& rules, int group, int condition);

  ListPresenter& list_;
  AlertPresenter& alert_;
};
