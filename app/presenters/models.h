// The speech-models screen: the model files and their download.
#pragma once

#include "app/presenters/presenter.h"

class ModelsPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  void show(const presenters::State& s, Globals& g) override;
};
