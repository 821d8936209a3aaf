/*
 * Checks that the path exists, then hands it to Qt, giving each failure its own message.
 */
#include "app/desktop_trash.h"

#include <QFile>
#include <QString>

namespace desktop {

Result<> move_to_trash(const std::filesystem::path& path) {
  std::error_code ec;
  // Looks at the link itself, so a symbolic link whose target is gone can still be moved.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
    return Error("it does not exist").context("moving {} to the Trash", path.string());
  if (!QFile::moveToTrash(QString::fromStdString(path.string())))
    return Error("the Trash did not take it").context("moving {} to the Trash", path.string());
  return {};
}

}  // namespace desktop
