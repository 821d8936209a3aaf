// The answers to the Drags global: recordings dragged onto sidebar folders,
// audio files dropped on the window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QVariant>

#include "app/controller.h"

namespace drags {

// The plain text of drag data ({text, urls} from the window, or a bare text).
std::optional<std::string> text_of(const QVariant& data);
// The local paths of its addresses, in order; an empty entry for any address
// that is not a local file.
std::vector<std::string> paths_of(const QVariant& data);

// Queues files as new recordings, each with its duration when known.
using PutInLine = std::function<void(const std::vector<std::pair<std::string, std::optional<double>>>&)>;

// Binds the five callbacks of the window's Drags global.
void connect(MainWindow& window, WeakController weak, PutInLine put_in_line);

// Files the dragged recording into the folder: a loaded recording, and only
// into a folder the library lists.
void file(Controller& c, const QString& folder, const QVariant& data);

}  // namespace drags
