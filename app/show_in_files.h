// "Show in Files": the file manager shows a recording's folder selected
// (org.freedesktop.FileManager1.ShowItems over the session bus, which GNOME
// Files, Dolphin, Nemo and others answer); where none answers, xdg-open
// opens the folder that holds it; when that fails too the caller is told.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <QDBusConnection>

namespace show_in_files {

struct Ask {
  std::filesystem::path item;      // shown selected
  std::filesystem::path fallback;  // opened where no file manager answers
  // What opens the fallback; its status says whether it did.
  std::string xdg_open = "/usr/bin/xdg-open";
};

// Returns at once; `failed` is called later, on this thread, with the text
// to show when neither way worked.
void show(QDBusConnection bus, const Ask& ask, std::function<void(const std::string&)> failed);

}  // namespace show_in_files
