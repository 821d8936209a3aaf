// Installing an update archive over an installed tree in a temporary folder:
// what lands at the tree's place, what is left beside it, and the archive
// gone after every attempt. Relaunching on a dummy tree.
#include "app/model/update_install.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "app/model/update_download.h"
#include "core/process.h"
#include "tests/model/update_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// An installed tree <dir>/apps/kavro holding the old copy.
struct Installed {
  // Declared first because root and archive are initialised from it, in order of declaration. The
  // archive is just a path here; tests create its folder and file.
  TempDir dir;
  fs::path root = dir / "apps" / "kavro";
  fs::path archive = dir / "cache" / "kavro-31.tar.xz";
  Installed() {
    write_script(root / "bin" / "kavro-app", "echo old\n");
    spit(root / "share" / "kavro" / "marker", "old");
  }
  std::string marker() const { return slurp(root / "share" / "kavro" / "marker"); }
  // Everything beside the tree but the tree itself.
  std::vector<std::string> beside() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(root.parent_path()))
      if (e.path() != root) out.push_back(e.path().filename().string());
    return out;
  }
};

// Fails the nth rename (1-based) with EACCES; the exchange always refused.
updates::SwapCalls refusing(int failing_rename) {
  // Shared, so copies of the rename lambda count on one counter; a plain int captured by value
  // could not be changed in the lambda's const call either.
  auto count = std::make_shared<int>(0);
  // Refusing the exchange sends the install down its other path, two renames: the old tree aside,
  // then the new copy in.
  return {[](const char*, const char*) {
            errno = EINVAL;
            return -1;
          },
          [count, failing_rename](const char* from, const char* to) {
            // The count goes up before the comparison, so 1 fails the move aside and 2 fails the
            // new copy's move, while 0 matches no call. A third call, the move back, then reaches
            // the real rename.
            if (++*count == failing_rename) {
              errno = EACCES;
              return -1;
            }
            return ::rename(from, to);
          }};
}

}  // namespace

TEST(UpdateInstall, TheInstallTable) {
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    std::optional<updates::SwapCalls> calls;
    bool wrong_digest = false;
    std::string error;   // empty: succeeds
    std::string marker;  // what the tree's place holds afterwards ("" none)
    std::vector<std::string> beside;
  };
  auto with = [](std::vector<Entry> extra) {
    auto t = good_tree();
    t.insert(t.end(), extra.begin(), extra.end());
    return t;
  };
  std::string aside = ".kavro-4242-old";
  // The link rows turn on where the target lands: from kavro/share, ../../x goes up to kavro and
  // then out of it, so it is refused although it would stay inside a folder holding the unpacked
  // kavro. Two rows fail a rename: refusing(1) leaves the old tree where it was, and refusing(2)
  // leaves it moved aside, so its old marker shows that it was moved back.
  std::vector<Case> cases = {
      {"success", good_tree(), {}, false, "", "new", {}},
      {"exchange refused", good_tree(), refusing(0), false, "", "new", {}},
      {"no top folder", {{Entry::File, "README", "x"}}, {}, false, "the update archive holds no app", "old", {}},
      {"two top folders", with({{Entry::Folder, "other", "", 0755}}), {}, false, "the update archive holds no app", "old", {}},
      {"app not a regular file", {{Entry::Folder, "kavro/bin", "", 0755}, {Entry::Link, "kavro/bin/kavro-app", "x"}},
       {}, false, "the update archive holds no app", "old", {}},
      {"empty archive", {}, {}, false, "the update archive holds no app", "old", {}},
      {"dot dot", with({{Entry::File, "kavro/../../evil", "x"}}), {}, false,
       "the new app could not be copied beside this one", "old", {}},
      {"absolute", with({{Entry::File, "/tmp/kavro-evil", "x"}}), {}, false,
       "the new app could not be copied beside this one", "old", {}},
      {"link out", with({{Entry::Link, "kavro/share/out", "../../../etc"}}), {}, false,
       "the new app could not be copied beside this one", "old", {}},
      {"link out of the top folder once normalised", with({{Entry::Link, "kavro/share/out", "../../x"}}), {}, false,
       "the new app could not be copied beside this one: kavro/share/out links outside its folder", "old", {}},
      {"absolute link", with({{Entry::Link, "kavro/share/out", "/etc"}}), {}, false,
       "the new app could not be copied beside this one", "old", {}},
      {"hard link", with({{Entry::HardLink, "kavro/share/hard", "/etc/passwd"}}), {}, false,
       "the new app could not be copied beside this one: kavro/share/hard is a hard link", "old", {}},
      {"device", with({{Entry::Device, "kavro/share/tty", ""}}), {}, false,
       "the new app could not be copied beside this one", "old", {}},
      {"digest differs", good_tree(), {}, true, "the new app's signature is not valid", "old", {}},
      {"aside refused", good_tree(), refusing(1), false, "moving ", "old", {}},
      {"second rename fails", good_tree(), refusing(2), false,
       "the new app could not take this one's place: Permission denied", "old", {}},
  };
  for (const auto& c : cases) {
    Installed t;
    fs::create_directories(t.archive.parent_path());
    make_archive(t.archive, c.entries);
    // Sixty-four zeros have the length of a SHA-256 digest in hex but do not match, as happens
    // when the archive changes after its download.
    std::string digest = c.wrong_digest ? std::string(64, '0') : updates::sha256(slurp(t.archive)).value();
    updates::InstallInput in{t.archive, digest, t.root, 4242};
    auto done = c.calls ? updates::install(in, *c.calls) : updates::install(in);
    if (c.error.empty()) {
      // The streamed text is evaluated only when the check fails, so error() is not called on a
      // success.
      EXPECT_TRUE(done) << c.name << ": " << done.error().full();
    } else {
      ASSERT_FALSE(done) << c.name;
      EXPECT_TRUE(done.error().full().starts_with(c.error)) << c.name << ": " << done.error().full();
    }
    EXPECT_EQ(t.marker(), c.marker) << c.name;
    // Staging folders and the copy set aside must be gone on failure as on success; an entry that
    // escaped into this folder would show up too.
    EXPECT_EQ(t.beside(), c.beside) << c.name;
    EXPECT_FALSE(fs::exists(t.archive)) << c.name;
    EXPECT_FALSE(fs::exists(t.dir / "evil")) << c.name;
    EXPECT_FALSE(fs::exists("/tmp/kavro-evil")) << c.name;
  }
}

TEST(UpdateInstall, UnpackedFilesKeepModesButNoSetIdBits) {
  Installed t;
  auto tree = good_tree();
  // 06755 is 0755 with the set-user-ID and set-group-ID bits added.
  tree.push_back({Entry::File, "kavro/bin/kavro-dict", "x", 06755});
  fs::create_directories(t.archive.parent_path());
  make_archive(t.archive, tree);
  ASSERT_TRUE(updates::install({t.archive, updates::sha256(slurp(t.archive)).value(), t.root, 1}));
  auto perms = fs::status(t.root / "bin" / "kavro-dict").permissions();
  // The mask covers those bits too (07777), so a file left with 06755 would fail the comparison.
  EXPECT_EQ(perms & fs::perms::mask, fs::perms(0755));
  EXPECT_TRUE(fs::is_symlink(t.root / "bin" / "kavro"));
}

TEST(UpdateInstall, AFailedMoveBackKeepsTheSetAsideCopyAndNamesIt) {
  Installed t;
  fs::create_directories(t.archive.parent_path());
  make_archive(t.archive, good_tree());
  // The aside rename works, the new copy's and the move back fail.
  auto count = std::make_shared<int>(0);
  updates::SwapCalls calls{[](const char*, const char*) {
                             errno = EINVAL;
                             return -1;
                           },
                           [count](const char* from, const char* to) {
                             if (++*count >= 2) {
                               errno = EIO;
                               return -1;
                             }
                             return ::rename(from, to);
                           }};
  auto done = updates::install({t.archive, updates::sha256(slurp(t.archive)).value(), t.root, 4242}, calls);
  ASSERT_FALSE(done);
  fs::path aside = t.root.parent_path() / ".kavro-4242-old";
  // With the move back failed, the set-aside folder is the one place where the old app remains, so
  // the error has to give its path.
  EXPECT_NE(done.error().full().find(aside.string()), std::string::npos) << done.error().full();
  EXPECT_EQ(slurp(aside / "share" / "kavro" / "marker"), "old");
  EXPECT_FALSE(fs::exists(t.root));
  EXPECT_FALSE(fs::exists(t.archive));
}

// Two installs parked in a child process each, their new copy unpacked
// beside the tree; one is killed with SIGKILL. A start removes what the
// killed one left and keeps what the live one works in, and nothing that
// only looks like a staging folder.
TEST(UpdateInstall, AStartRemovesWhatAKilledInstallLeftAndKeepsALiveOnes) {
  Installed t;
  fs::path folder = t.root.parent_path();
  // Runs an install in a child and returns the child's pid once the new copy is unpacked but not
  // yet swapped in.
  auto park = [&](const std::string& name) {
    fs::path archive = t.dir / "cache" / (name + ".tar.xz");
    fs::path parked = t.dir / (name + ".parked");
    fs::create_directories(archive.parent_path());
    make_archive(archive, good_tree());
    std::string digest = updates::sha256(slurp(archive)).value();
    pid_t pid = ::fork();
    if (pid == 0) {
      // The exchange is tried once unpacking is done, so creating the parked file there tells the
      // parent how far the child is. The hook then waits for good, keeping the staging folder in
      // use; pause returns after a handled signal, hence the loop.
      updates::SwapCalls calls{[parked](const char*, const char*) {
                                 spit(parked, "");
                                 for (;;) ::pause();
                                 return -1;
                               },
                               [](const char*, const char*) { return -1; }};
      (void)updates::install({archive, digest, t.root, ::getpid()}, calls);
      ::_exit(1);
    }
    // Waits up to 400 * 10 ms = 4 s. The check after it is an EXPECT because ASSERT can't be used
    // in a lambda that returns a value.
    for (int i = 0; i < 400 && !fs::exists(parked); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(parked)) << name << " never reached the swap";
    return pid;
  };
  // is_directory follows links, so links are ruled out separately. The names are sorted because
  // directory order is not fixed.
  auto staging = [&] {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_directory() && !e.is_symlink() && e.path() != t.root) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  };
  // The one to be killed is parked first and alone, so first[0] names its folder, and what both
  // adds to it is the live one's.
  pid_t killed = park("killed");
  auto first = staging();
  pid_t live = park("live");
  auto both = staging();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(both.size(), 2u);
  ::kill(killed, SIGKILL);
  ::waitpid(killed, nullptr, 0);

  // Look-alikes: a link to a folder elsewhere, a file, a longer name.
  fs::path elsewhere = t.dir / "elsewhere";
  spit(elsewhere / "kept", "x");
  // This name has six characters after the prefix, as afile1 does, so these two must be kept for
  // not being real folders, while longer1 has seven.
  fs::create_directory_symlink(elsewhere, folder / ".kavro-update-linked");
  spit(folder / ".kavro-update-afile1", "x");
  spit(folder / ".kavro-update-longer1" / "kept", "x");

  // The killed child has been reaped by now, so one folder is left over. The count excludes the
  // live install's and the three look-alikes.
  EXPECT_EQ(updates::remove_leftovers(t.root), 1u);
  auto after = staging();
  std::vector<std::string> expected{".kavro-update-longer1"};
  for (const auto& n : both)
    if (n != first[0]) expected.push_back(n);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after, expected);
  EXPECT_TRUE(fs::exists(elsewhere / "kept"));
  EXPECT_TRUE(fs::exists(folder / ".kavro-update-linked"));
  EXPECT_TRUE(fs::exists(folder / ".kavro-update-afile1"));
  EXPECT_TRUE(fs::exists(folder / ".kavro-update-longer1" / "kept"));
  EXPECT_EQ(t.marker(), "old");

  ::kill(live, SIGKILL);
  ::waitpid(live, nullptr, 0);
  // Once the second install is dead too, its folder becomes a leftover like the first.
  EXPECT_EQ(updates::remove_leftovers(t.root), 1u);
  EXPECT_EQ(staging(), std::vector<std::string>{".kavro-update-longer1"});
  EXPECT_EQ(t.marker(), "old");
}

TEST(UpdateInstall, OnlyAKavroTreeWithAKeyUpdatesItself) {
  TempDir d;
  // Lays out a program and share/kavro under root and returns the program's path, from which
  // update_root works out the tree.
  auto make = [&](const fs::path& root) {
    write_script(root / "bin" / "kavro-app", "");
    fs::create_directories(root / "share" / "kavro");
    return root / "bin" / "kavro-app";
  };
  auto own = make(d / "opt" / "kavro");
  auto user_prefix = make(d / "home" / ".local");  // cmake --install … --prefix ~/.local
  auto system = make(d / "usr");
  auto locked = make(d / "srv" / "kavro");
  // A tree this user may not write: another owner's (the tests may run as
  // root, which writes anything), or one without write permission.
  for (const fs::path& root : {d / "usr", d / "srv" / "kavro"}) {
    if (::geteuid() == 0) ASSERT_EQ(::chown(root.c_str(), 65534, 65534), 0);
    else fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
  }
  auto why = [](const std::variant<fs::path, updates::NotSelfUpdating>& v) {
    // An accepted tree yields an empty string, which matches no reason in the table, so a wrong
    // acceptance fails the comparison.
    auto* n = std::get_if<updates::NotSelfUpdating>(&v);
    return n ? n->reason : std::string();
  };
  EXPECT_EQ(std::get<fs::path>(updates::update_root(own, true)), d / "opt" / "kavro");
  struct Case {
    fs::path program;
    bool has_key;
    std::string why;
  };
  // The order of checks shows in user_prefix: without a key it gets the feed reason, with one the
  // reason about its folder. The build path was never created, so it has no share/kavro beside it.
  const Case cases[] = {
      {own, false, "it was built without an update feed"},
      {user_prefix, false, "it was built without an update feed"},
      {user_prefix, true, "it was installed in " + (d / "home/.local").string() +
                              " beside other programs, and only a folder of its own named kavro is updated in place"},
      {system, true, "it was installed in " + (d / "usr").string() + ", a folder it may not write"},
      {locked, true, "it was installed in " + (d / "srv/kavro").string() + ", a folder it may not write"},
      {d / "build" / "bin" / "kavro-app", true, "it was built from a checkout"},
  };
  for (const Case& c : cases) EXPECT_EQ(why(updates::update_root(c.program, c.has_key)), c.why) << c.program;
  // Gives write permission back, without which a user other than root could not delete what the
  // folders hold.
  for (const fs::path& root : {d / "usr", d / "srv" / "kavro"}) fs::permissions(root, fs::perms::owner_all);
}

TEST(UpdateInstall, RelaunchWaitsForTheProcessThenStartsTheNewCopy) {
  TempDir d;
  fs::path root = d / "kavro";
  fs::path started = d / "started";
  write_script(root / "bin" / "kavro-app", "echo \"$0\" > '" + started.string() + "'\n");
  // Stands in for the running app: it ends after 0.6 s, and the check at about 0.3 s is meant to
  // fall inside that.
  process::Command sleeper("/bin/sleep", {"0.6"});
  auto child = process::Child::spawn(sleeper);
  ASSERT_TRUE(child);
  ASSERT_TRUE(updates::relaunch(root, child->pid()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(started)) << "started before the process ended";
  // Reaps the child as well; until then its pid still exists, even after it has ended.
  child->wait();
  for (int i = 0; i < 100 && !fs::exists(started); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The script wrote its own $0, so this shows that the copy under root was started by its full
  // path.
  EXPECT_EQ(slurp(started), (root / "bin" / "kavro-app").string() + "\n");
}

TEST(UpdateInstall, AnUpdateMadeByTheScriptVerifiesAndInstalls) {
  TempDir d;
  fs::path tree = d / "built";
  write_script(tree / "bin" / "kavro-app", "echo new\n");
  spit(tree / "share" / "kavro" / "marker", "new");
  auto script = [&](std::vector<std::string> args) {
    process::Command cmd(KAVRO_SOURCE_DIR "/scripts/make-update", std::move(args));
    cmd.out = process::Stdio::Pipe;
    cmd.err = process::Stdio::Pipe;
    auto ran = process::run(cmd);
    EXPECT_TRUE(ran && ran->status.success()) << (ran ? ran->err : ran.error().full());
    return ran ? ran->out : std::string();
  };
  script({"--new-key", (d / "key").string()});
  // The script prints a feed item whose url joins the given base with a name made from 31, and
  // whose length must be the archive's, since a download compares the two.
  std::string item = script({tree.string(), (d / "key").string(), "31", "0.9.3", "https://h/dl", (d / "out").string()});
  EXPECT_NE(item.find("url=\"https://h/dl/kavro-31.tar.xz\""), std::string::npos) << item;
  fs::path archive = d / "out" / "kavro-31.tar.xz";
  // Read before the install, which removes the archive.
  std::string bytes = slurp(archive);
  EXPECT_NE(item.find("length=\"" + std::to_string(bytes.size()) + "\""), std::string::npos) << item;
  ASSERT_TRUE(updates::verify(bytes, slurp(archive.string() + ".sig"), slurp(d / "key.pub")));

  Installed t;
  ASSERT_TRUE(updates::install({archive, updates::sha256(bytes).value(), t.root, 1}));
  EXPECT_EQ(t.marker(), "new");
}
