// Moving a file or folder to the desktop's Trash, from where it can be put back.
#pragma once

#include <filesystem>

#include "core/error.h"

namespace desktop {

Result<> move_to_trash(const std::filesystem::path& path);

}  // namespace desktop
