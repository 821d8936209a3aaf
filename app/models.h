// The speech-model files and their download.
#pragma once

#include <filesystem>

struct ModelStore {
  std::filesystem::path folder;
  bool downloading = false;
};
