/*
 * Runs the check, download and install on Job threads and keeps each Job in a member for later
 * collection. make() settles whether this copy can update itself; without installed, check() does
 * nothing. The steps build on each other: download() needs release and install() needs ready, and
 * neither gets a value in these functions.
 */
#include "app/updater.h"

#include <unistd.h>

#include <variant>

#include "app/model/update_install.h"
#include "core/paths.h"
#include "platform/desktop_open.h"

Updater Updater::make(bool snapshot) {
  Updater u;
  u.relaunch = [](const std::filesystem::path& root) { return updates::relaunch(root, ::getpid()); };
  if (snapshot) return u;
  auto self = paths::self_executable();
  auto root = updates::update_root(self ? *self : std::filesystem::path(), !u.build.key.empty());
  if (auto* why = std::get_if<updates::NotSelfUpdating>(&root)) {
    u.why_not = why->reason;
    return u;
  }
  u.installed = updates::Installed{updates::build_version(), platform::version(), std::get<std::filesystem::path>(root)};
  // What an install killed on its way left beside the tree, off the start's path.
  Job<std::size_t>::start([root = u.installed->app] { return updates::remove_leftovers(root); });
  return u;
}

void Updater::check(bool was_asked) {
  if (!installed || checking) return;
  // Stamped at the start, so a check that fails counts as made too.
  checked_at = now();
  asked = was_asked;
  status.reset();
  updates::CheckInput in;
  in.installed = *installed;
  in.feed = updates::feed_address(feed_preference, build);
  in.domain = updates::domain(build, in.feed);
  in.ca_file = ca_file;
  checking = Job<Result<std::optional<updates::Release>>>::start([in] { return updates::check(in); });
}

void Updater::download() {
  if (!release || installing || ready || downloading) return;
  // The progress object outlives one download, so the last run's count and cancel flag are cleared
  // before the new thread starts.
  progress->received = 0;
  progress->cancelled = false;
  updates::DownloadInput in{*release, folder, build.key, ca_file};
  downloading = Job<Result<updates::Downloaded>>::start(
      [in, progress = progress] { return updates::download(in, *progress); });
}

void Updater::install() {
  if (!ready) return;
  // Filled before ready is reset. The waiting archive is used up even when installed is absent.
  updates::InstallInput in{ready->file.file, ready->file.sha256, {}, ::getpid()};
  ready.reset();
  if (!installed) return;
  in.root = installed->app;
  installing.emplace(Installing{installed->app, Job<Result<>>::start([in] { return updates::install(in); })});
}
