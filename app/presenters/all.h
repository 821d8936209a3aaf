// Every presenter of the main window, in the order a refresh fills them.
#pragma once

#include <memory>
#include <vector>

#include "app/presenters/presenter.h"

namespace presenters {

std::vector<std::unique_ptr<Presenter>> all(Controller& c);

}  // namespace presenters
