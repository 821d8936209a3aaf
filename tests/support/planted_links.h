// A writer meets links planted in its folder: at the name it once wrote
// beside its target, at a name like those it makes now, and at the target
// itself. The file a link leads to (outside) is never written, and the
// target ends a regular file with the new bytes.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace test_support {

// write() writes the target in folder, made afresh before each run with
// the target holding before, and gives whether it succeeded; bytes are what
// it writes; also names the other files it leaves. old_beside is the
// target's old temporary name in its folder.
inline void expect_no_write_through(const std::filesystem::path& folder, const std::string& target,
                                    const std::string& old_beside, const std::function<bool()>& write,
                                    const std::string& bytes, const std::string& before = "old",
                                    std::set<std::string> also = {}) {
  namespace fs = std::filesystem;
  for (const std::string& planted : {old_beside, "." + target + ".0123456789abcdef.tmp", target}) {
    SCOPED_TRACE(fmt::format("{} with a link at {}", target, planted));
    TempDir outside;
    fs::path secret = outside.path() / "bashrc";
    spit(secret, before);
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (planted != target) spit(folder / target, before);
    fs::create_symlink(secret, folder / planted);
    ASSERT_TRUE(write());
    EXPECT_EQ(slurp(secret), before);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / target)));
    EXPECT_EQ(slurp(folder / target), bytes);
    // Nothing else is left beside it; a planted link stays as it was.
    std::set<std::string> names, left = also;
    left.insert({target, planted});
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, left);
  }
}

}  // namespace test_support
