// One running copy per user session: a start asks a running copy to come
// forward and then ends; the copy that runs answers later starts.
#pragma once

#include <filesystem>

#include "platform/one_copy.h"

class Controller;

namespace running_copy {

// At start, outside snapshot mode, before the library is read: true when a
// running copy answered (it comes forward) and this start is to end with
// status 0. A library other than the running copy's is named on the error
// stream. Otherwise `held` keeps what this copy answers later starts with.
bool hand_over(const std::filesystem::path& library, one_copy::Claim& held);

// Once the Controller exists: each later start brings its window forward
// (Controller::bring_forward). Needs the application object.
void serve(one_copy::Claim& held, const std::filesystem::path& library, std::weak_ptr<Controller> weak);

}  // namespace running_copy
