#include "app/model/queue_noted.h"

#include "app/model/prefs.h"
#include "core/files.h"
#include "core/json.h"
#include "core/state_file.h"

namespace fs = std::filesystem;

namespace queue {

std::optional<fs::path> noted_file() {
  auto settings = Prefs::file();
  if (!settings) return std::nullopt;
  return settings->parent_path() / "unfiled.json";
}

std::set<std::string> noted(const fs::path& file, const fs::path& library) {
  auto read = files::read_optional<Json>(file);
  if (!read || !*read || !(*read)->is_object()) return {};
  std::vector<std::string> ids = json::strings_of(**read, library.string().c_str());
  return {ids.begin(), ids.end()};
}

Result<> note(const fs::path& file, const fs::path& library, const std::set<std::string>& add,
              const std::set<std::string>& drop) {
  auto read = TRY(files::read_optional<Json>(file));
  Json all = read ? std::move(*read) : Json::object();
  if (!all.is_object()) return Error::msg("{} holds no object", file.string());
  std::set<std::string> ids;
  for (const auto& id : json::strings_of(all, library.string().c_str())) ids.insert(id);
  std::set<std::string> before = ids;
  ids.insert(add.begin(), add.end());
  for (const auto& id : drop) ids.erase(id);
  if (ids == before && read) return {};
  if (ids.empty())
    all.erase(library.string());
  else
    all[library.string()] = Json(std::vector<std::string>(ids.begin(), ids.end()));
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  return state_file::replace(file, state_file::render(all));
}

}  // namespace queue
