// My actions: the lines, the open count, showing done ones; ticking an
// action. Opening the recording at a line's time is the list's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/model/my_actions.h"
#include "app/presenters/presenter.h"

struct ActionLine;
class RowList;

class MyActionsPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  void toggle_show_done();
  void tick(const std::string& recording, const std::string& key, bool done);

 private:
  // One recording's lines in the list: its place among the loaded
  // recordings and how many lines it has.
  struct Block {
    std::size_t at;
    int count;
  };
  void rebuild(const view::State& v, RowList* list);
  // Only that recording's lines, spliced in at their place.
  void rebuild_one(const view::State& v, RowList* list, const std::string& id);

  std::vector<Block> blocks_;
  // The view's change count and the day the list was made for; the change
  // the last tick made and its recording.
  std::optional<unsigned long long> made_at_;
  moment::Date today_;
  std::optional<unsigned long long> ticked_at_;
  std::string ticked_;
};

namespace actions {

// The line as the screen's row.
ActionLine row(const Line& line);

}  // namespace actions
