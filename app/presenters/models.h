// The speech-models screen: the model files and their download. Its global
// is found by type, as a new screen's is (see all.cpp).
#pragma once

#include <string>

#include "app/presenters/presenter.h"

class ModelsData;
struct ModelStore;

class ModelsPresenter : public presenters::Presenter {
 public:
  using Presenter::Presenter;

  void show(const presenters::State& s, Globals& g) override;
  Result<> connect(Globals& g) override;

  // At start-up, outside snapshot mode: the download of missing files.
  void start();
  // The once-a-second follow-up of a running download.
  void tick();
  // The action button: "Pause", "Resume" or "Try Again".
  void action(const std::string& label);
  // The snapshot step: the screen with made-up progress.
  void show_forced();

  // ModelsData from the store; it only reads the store.
  static void fill(ModelsData* d, const ModelStore& m);

 private:
  // Runs the follow-up while the store downloads, stops it otherwise.
  void keep_following();

  ModelsData* data_ = nullptr;
};
