// The speech-models screen: the model files and their download. Its global
// is found by type, as a new screen's is (see all.cpp).
#pragma once

#include "app/presenters/presenter.h"

class ModelsData;

class ModelsPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

 private:
  ModelsData* data_ = nullptr;
};
