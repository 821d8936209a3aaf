#include "app/presenters/models.h"

Result<> ModelsPresenter::connect(Globals& g) {
  data_ = TRY(presenters::global<ModelsData>(g));
  return {};
}
