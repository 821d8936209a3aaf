// The dictionary screen: the people and words of the library's
// dictionary.yml, shown while it is the sidebar's choice.
#pragma once

#include "app/presenters/presenter.h"

class DictionaryPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  void show(const presenters::State& s, Globals& g) override;
};
