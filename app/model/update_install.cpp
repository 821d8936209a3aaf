/*
 * Replaces an installed program tree with one unpacked from an archive, decides whether a copy may
 * do so, sweeps up after a killed install and restarts the program. An install hashes the archive,
 * unpacks it into a locked staging folder beside the tree, checks the result and only then swaps
 * the two by rename, so the installed tree stays as it was until a complete new one exists. The
 * lock on the staging folder is what install and sweep share: the sweep takes a folder only if it
 * gets the lock. libarchive has to be loaded before the unpacking starts.
 */
#include "app/model/update_install.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "app/model/update_download.h"
#include "core/fd.h"
#include "core/files.h"
#include "core/process.h"
#include "core/shared_library.h"

namespace fs = std::filesystem;

namespace updates {

namespace {

Error system_error(int err) { return Error(std::strerror(err)); }

// Uses lstat, so a link is refused both for bin and for the program in it. A failed call, such as
// for a missing folder, reads as no.
bool regular_app(const fs::path& tree) {
  struct stat st {};
  return ::lstat((tree / "bin").c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::lstat((tree / "bin" / "kavro-app").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A tree goes only while the installed place holds a working tree.
void remove_tree(const fs::path& tree, const fs::path& root) {
  // Without a program at root, the tree may be the last working copy and stays. Errors of the
  // removal are dropped, so a caller cannot tell whether something remains.
  if (!regular_app(root)) return;
  std::error_code ec;
  fs::remove_all(tree, ec);
}

Result<std::string> digest_of(int fd) {
  updates::Sha256 digest = TRY(updates::Sha256::make());
  std::vector<char> buffer(1 << 20);
  for (;;) {
    ssize_t n = files::retry_eintr([&] { return ::read(fd, buffer.data(), buffer.size()); });
    if (n < 0) return system_error(errno);
    if (n == 0) break;
    digest.add({buffer.data(), static_cast<std::size_t>(n)});
  }
  // The reading left the offset at the end, and install_from() hands this same descriptor to
  // libarchive, which would find nothing there without the rewind.
  if (::lseek(fd, 0, SEEK_SET) != 0) return system_error(errno);
  return digest.hex();
}

// A relative path with no "..", "." or empty part but a final slash.
std::optional<fs::path> safe_relative(std::string_view name) {
  if (name.starts_with("./")) name.remove_prefix(2);
  while (name.ends_with('/')) name.remove_suffix(1);
  if (name.empty() || name.starts_with('/')) return std::nullopt;
  fs::path p(name);
  for (const auto& part : p)
    if (part == ".." || part == "." || part.empty()) return std::nullopt;
  return p;
}

// Where a link's target lands, inside the entry's top folder or not.
bool link_stays_inside(const fs::path& entry, std::string_view target) {
  if (target.empty() || target.starts_with('/')) return false;
  // The target counts from the folder the link lies in, and ".." is resolved on the text alone,
  // without looking at the disk. For the entry app/lib/x, the target ../bin/y lands at app/bin/y
  // and passes; ../../y lands at y and is refused, because its first part is not app.
  fs::path landed = (entry.parent_path() / fs::path(target)).lexically_normal();
  auto top = *entry.begin();
  auto first = landed.begin();
  return first != landed.end() && *first == top && *first != "..";
}

// libarchive is loaded when an update is installed, not with the program:
// it and its compression and XML libraries would cost every start.
#define ARCHIVE_FUNCTIONS(X) \
  X(archive_entry_filetype) \
  X(archive_entry_hardlink) \
  X(archive_entry_pathname) \
  X(archive_entry_perm) \
  X(archive_entry_set_pathname) \
  X(archive_entry_set_perm) \
  X(archive_entry_symlink) \
  X(archive_error_string) \
  X(archive_read_data_block) \
  X(archive_read_free) \
  X(archive_read_new) \
  X(archive_read_next_header) \
  X(archive_read_open_fd) \
  X(archive_read_support_filter_xz) \
  X(archive_read_support_format_tar) \
  X(archive_write_close) \
  X(archive_write_data_block) \
  X(archive_write_disk_new) \
  X(archive_write_disk_set_options) \
  X(archive_write_finish_entry) \
  X(archive_write_free) \
  X(archive_write_header)

struct ArchiveApi {
  ARCHIVE_FUNCTIONS(SHARED_LIBRARY_POINTER)
};

// Set once by load_archive() and never changed: what runs after it reads it.
const ArchiveApi* ar = nullptr;

Result<const ArchiveApi*> load_archive() {
  return shared_library::functions(KAVRO_ARCHIVE_LIBRARY, "archive library", ar, SHARED_LIBRARY_FILL(ARCHIVE_FUNCTIONS));
}

using ReadArchive = std::unique_ptr<archive, decltype(&::archive_read_free)>;
using WriteArchive = std::unique_ptr<archive, decltype(&::archive_write_free)>;

Error archive_error(archive* a) {
  const char* s = ar->archive_error_string(a);
  return Error(s ? s : "the archive does not read");
}

// Unpacks every entry under staging; refuses what could reach outside it.
Result<> unpack(archive* in, archive_entry* e, const fs::path& staging) {
  WriteArchive out(ar->archive_write_disk_new(), ar->archive_write_free);
  // The last three options act at writing time, beside the checks on names below: libarchive does
  // not write through a link that an earlier entry made, refuses a path with "..", and unlinks an
  // existing file before it makes the new one.
  ar->archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME |
                                                ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_UNLINK);
  // The caller has already read the first header, to tell an empty archive from a broken one, so
  // the first pass works on the entry handed in. Reading another header there would silently skip
  // it.
  for (bool first = true;; first = false) {
    if (!first) {
      int r = ar->archive_read_next_header(in, &e);
      if (r == ARCHIVE_EOF) break;
      if (r < ARCHIVE_WARN) return archive_error(in);
    }
    const char* raw = ar->archive_entry_pathname(e);
    std::string name = raw ? raw : "";
    auto path = safe_relative(name);
    if (!path) return Error::msg("{} is not a path inside the archive's folder", name);
    auto type = ar->archive_entry_filetype(e);
    // A hard link names a second path, which the check on the entry's own name does not cover.
    if (ar->archive_entry_hardlink(e)) return Error::msg("{} is a hard link", name);
    if (type == AE_IFLNK) {
      const char* target = ar->archive_entry_symlink(e);
      if (!target || !link_stays_inside(*path, target)) return Error::msg("{} links outside its folder", name);
    } else if (type != AE_IFREG && type != AE_IFDIR) {
      return Error::msg("{} is neither a file, a folder nor a link", name);
    }
    // Permission bits only: no owner, no set-id or sticky bit.
    auto perm = ar->archive_entry_perm(e) & 0777;
    // The owner keeps access: a folder of mode 0555 becomes 0755 and a file of 0444 becomes 0644.
    // A folder without write permission could not be emptied when the tree is removed later.
    ar->archive_entry_set_perm(e, type == AE_IFDIR ? perm | 0700 : perm | 0600);
    ar->archive_entry_set_pathname(e, (staging / *path).c_str());
    if (ar->archive_write_header(out.get(), e) < ARCHIVE_WARN) return archive_error(out.get());
    if (type == AE_IFREG) {
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      for (;;) {
        // Each block comes with its own offset, so the holes of a sparse file are passed on as
        // gaps.
        int b = ar->archive_read_data_block(in, &block, &size, &offset);
        if (b == ARCHIVE_EOF) break;
        if (b < ARCHIVE_WARN) return archive_error(in);
        if (ar->archive_write_data_block(out.get(), block, size, offset) < ARCHIVE_WARN)
          return archive_error(out.get());
      }
    }
    if (ar->archive_write_finish_entry(out.get()) < ARCHIVE_WARN) return archive_error(out.get());
  }
  // Closing applies the folder modes and times that libarchive holds back until the contents are
  // written, so a failure here still fails the unpacking.
  if (ar->archive_write_close(out.get()) < ARCHIVE_WARN) return archive_error(out.get());
  return {};
}

// The one folder at the staging folder's top, holding a regular
// bin/kavro-app.
std::optional<fs::path> the_app(const fs::path& staging) {
  std::error_code ec;
  std::optional<fs::path> found;
  for (const auto& entry : fs::directory_iterator(staging, ec)) {
    if (found) return std::nullopt;
    found = entry.path();
  }
  struct stat st {};
  if (!found || ::lstat(found->c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !regular_app(*found))
    return std::nullopt;
  return found;
}

// The exchange comes first because it leaves no moment without an installed tree. The old tree
// then sits at fresh, inside the staging folder, and install_from() removes it together with that
// folder.
Result<> swap(const fs::path& fresh, const fs::path& root, const fs::path& aside, const SwapCalls& calls) {
  if (calls.exchange(fresh.c_str(), root.c_str()) == 0) return {};
  // Where the exchange is refused, two renames do the work. Between them nothing stands at root,
  // so a failure of the second has to be undone.
  if (calls.rename(root.c_str(), aside.c_str()) != 0)
    return system_error(errno).context("moving {} aside", root.string());
  if (calls.rename(fresh.c_str(), root.c_str()) == 0) {
    remove_tree(aside, root);
    return {};
  }
  // Kept now, since the rename back may change errno and the message is about the first failure.
  int err = errno;
  if (calls.rename(aside.c_str(), root.c_str()) != 0)
    return Error::msg("the new app could not take this one's place: {}; this copy was left at {}",
                      std::strerror(err), aside.string());
  return Error::msg("the new app could not take this one's place: {}", std::strerror(err));
}

constexpr std::string_view kStaging = ".kavro-update-";

// The folder opened and locked for as long as the descriptor lives: a start
// removes only staging folders that no install holds.
files::Fd locked_folder(const char* path, bool wait) {
  files::Fd fd(files::retry_eintr([&] { return ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }));
  // With wait the call blocks until the other holder is done; without it a held lock fails at
  // once. Failing to open and failing to lock both give an empty descriptor.
  if (fd && files::retry_eintr([&] { return ::flock(fd.get(), LOCK_EX | (wait ? 0 : LOCK_NB)); }) != 0) fd.close();
  return fd;
}

// A fresh staging folder beside the tree, locked; made again when a start
// removed it between its making and its locking.
Result<std::pair<fs::path, files::Fd>> staging_folder(const fs::path& folder) {
  for (int tries = 0; tries < 3; ++tries) {
    std::string pattern = (folder / (std::string(kStaging) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return system_error(errno);
    files::Fd fd = locked_folder(pattern.c_str(), true);
    struct stat st {};
    // A sweep may have removed the folder before the lock was got. The descriptor then still
    // works, but the link count is 0 and the path is gone.
    if (fd && ::fstat(fd.get(), &st) == 0 && st.st_nlink > 0) return std::pair{fs::path(pattern), std::move(fd)};
  }
  return Error("the staging folder beside the app was taken away");
}

Result<> install_from(const InstallInput& in, const SwapCalls& calls) {
  fs::path folder = in.root.parent_path();
  if (folder.empty() || in.root.filename().empty()) return Error("the app has no folder");
  // held is not named again, but it lives to the end of the function and the lock with it, so a
  // sweep leaves the folder alone through the unpacking, the swap and the removal.
  auto [staging, held] = TRY(staging_folder(folder));

  auto work = [&]() -> Result<> {
    files::Fd fd(files::retry_eintr([&] { return ::open(in.archive.c_str(), O_RDONLY | O_CLOEXEC); }));
    if (!fd) return system_error(errno);
    std::string digest = TRY(digest_of(fd.get()));
    // The archive is read below from this same descriptor and not opened again by its path, so a
    // file put in its place after the hashing is not the one unpacked.
    if (digest != in.sha256) return Error("the new app's signature is not valid");
    TRY(load_archive());
    ReadArchive a(ar->archive_read_new(), ar->archive_read_free);
    ar->archive_read_support_filter_xz(a.get());
    ar->archive_read_support_format_tar(a.get());
    archive_entry* first = nullptr;
    int opened = ar->archive_read_open_fd(a.get(), fd.get(), 1 << 20);
    if (opened == ARCHIVE_OK) opened = ar->archive_read_next_header(a.get(), &first);
    if (opened == ARCHIVE_EOF) return Error("the update archive holds no app");
    if (opened < ARCHIVE_WARN) return archive_error(a.get()).context("the update archive could not be opened");
    TRY(unpack(a.get(), first, staging).context("the new app could not be copied beside this one"));
    auto app = the_app(staging);
    if (!app) return Error("the update archive holds no app");
    // For pid 1234 this is .kavro-1234-old. It does not begin with kStaging, so remove_leftovers()
    // passes over a tree set aside here.
    fs::path aside = folder / (".kavro-" + std::to_string(in.pid) + "-old");
    return swap(*app, in.root, aside, calls);
  };
  Result<> done = work();
  remove_tree(staging, in.root);
  return done;
}

}  // namespace

std::size_t remove_leftovers(const fs::path& root) {
  fs::path folder = root.parent_path();
  if (folder.empty() || !regular_app(root)) return 0;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return 0;
  // Paths are gathered first and removed later, because removing entries while readdir runs makes
  // what it returns unspecified.
  std::vector<fs::path> found;
  while (dirent* e = ::readdir(dir.get())) {
    std::string_view name = e->d_name;
    if (name.size() != kStaging.size() + 6 || !name.starts_with(kStaging)) continue;
    fs::path p = folder / std::string(name);
    struct stat st {};
    // Our own folders only: real folders of this user, never a link.
    if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) found.push_back(p);
  }
  std::size_t removed = 0;
  for (const auto& p : found) {
    // The lock is held through the removal. An install that waits for it on this folder gets it
    // only afterwards, finds no links left and makes another folder.
    files::Fd held = locked_folder(p.c_str(), false);
    if (!held) continue;  // an install is working in it
    remove_tree(p, root);
    removed += !fs::exists(p);
  }
  return removed;
}

std::variant<fs::path, NotSelfUpdating> update_root(const fs::path& executable, bool has_key) {
  fs::path bin = executable.parent_path();
  fs::path root = bin.parent_path();
  std::error_code ec;
  bool installed = executable.filename() == "kavro-app" && bin.filename() == "bin" &&
                   fs::is_directory(root / "share" / "kavro", ec);
  if (!installed) return NotSelfUpdating{"it was built from a checkout"};
  if (!has_key) return NotSelfUpdating{"it was built without an update feed"};
  // The update swaps the whole tree: one this user owns and may write, and
  // a folder of kavro's own (not a prefix such as ~/.local or /usr).
  struct stat st {};
  if (::stat(root.c_str(), &st) != 0 || st.st_uid != ::geteuid() || ::access(root.c_str(), W_OK) != 0)
    return NotSelfUpdating{fmt::format("it was installed in {}, a folder it may not write", root.string())};
  if (root.filename() != "kavro")
    return NotSelfUpdating{fmt::format(
        "it was installed in {} beside other programs, and only a folder of its own named kavro is updated in place",
        root.string())};
  return root;
}

SwapCalls SwapCalls::system() {
  return {[](const char* a, const char* b) { return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE); },
          [](const char* from, const char* to) { return ::rename(from, to); }};
}

Result<> install(const InstallInput& in, const SwapCalls& calls) {
  Result<> done = install_from(in, calls);
  std::error_code ec;
  // A failed removal is ignored, so it neither turns a finished install into an error nor replaces
  // the error in done.
  fs::remove(in.archive, ec);
  return done;
}

Result<> relaunch(const fs::path& root, pid_t pid) {
  // kill -0 sends no signal and only tests whether the process can be signalled, here every 0.2
  // seconds. The pid and the root arrive as $1 and $2, after sh as $0, so a path with spaces or
  // quotes is not read as shell code. exec then puts the program in the shell's place.
  process::Command sh("/bin/sh", {"-c", "while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done; exec \"$2/bin/kavro-app\"",
                                  "sh", std::to_string(pid), root.string()});
  sh.detached = true;
  sh.in = sh.out = sh.err = process::Stdio::Null;
  TRY(process::Child::spawn(sh));
  return {};
}

}  // namespace updates
