// My actions: the lines, the open count, showing done ones; ticking an
// action and opening the recording at its time.
#pragma once

#include <string>

#include "app/model/my_actions.h"
#include "app/presenters/presenter.h"

struct ActionLine;

class MyActionsPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  void toggle_show_done();
  void tick(const std::string& recording, const std::string& key, bool done);
  // Opens the recording; a negative time is none.
  void open_at(const std::string& recording, double seconds);
};

namespace actions {

// The line as the screen's row.
ActionLine row(const Line& line);

}  // namespace actions
