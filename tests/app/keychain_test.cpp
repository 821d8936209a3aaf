#include "app/keychain.h"

#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/process.h"
#include "platform/secrets.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using keychain::Key;

TEST(Keychain, ReadsWritesAndDeletesOnEmpty) {
  platform::FakeSecrets s;
  keychain::Place place{&s};
  EXPECT_EQ(keychain::key(place, Key::Anthropic), std::nullopt);
  ASSERT_TRUE(keychain::set_key(place, Key::Anthropic, "  sk-ant-1 \n"));
  ASSERT_TRUE(keychain::set_key(place, Key::Pocket, "pk"));
  EXPECT_EQ(*s.find(platform::SECRETS_SERVICE, "anthropic-api-key"), "sk-ant-1");
  EXPECT_EQ(*s.find(platform::SECRETS_SERVICE, "pocket-api-key"), "pk");
  EXPECT_EQ(keychain::key(place, Key::Anthropic), "sk-ant-1");
  ASSERT_TRUE(keychain::set_key(place, Key::Anthropic, " "));
  EXPECT_EQ(*s.find(platform::SECRETS_SERVICE, "anthropic-api-key"), std::nullopt);
  EXPECT_EQ(keychain::key(place, Key::Pocket), "pk");
  // An item with an empty password is no key.
  ASSERT_TRUE(s.store(platform::SECRETS_SERVICE, "pocket-api-key", "kavro", ""));
  EXPECT_EQ(keychain::key(place, Key::Pocket), std::nullopt);
}

TEST(Keychain, SnapshotModeReadsNothingAndWritesNothing) {
  platform::FakeSecrets s;
  ASSERT_TRUE(s.store(platform::SECRETS_SERVICE, "anthropic-api-key", "kavro", "stored"));
  keychain::Place place{&s, true};
  EXPECT_EQ(keychain::key(place, Key::Anthropic), std::nullopt);
  EXPECT_EQ(*keychain::read(place, Key::Anthropic), std::nullopt);
  ASSERT_TRUE(keychain::set_key(place, Key::Anthropic, "other"));
  ASSERT_TRUE(keychain::set_key(place, Key::Anthropic, ""));
  EXPECT_EQ(*s.find(platform::SECRETS_SERVICE, "anthropic-api-key"), "stored");
}

// A failed write says why, never with the key, and keeps the old key.
TEST(Keychain, AFailedWriteKeepsTheOldKey) {
  platform::FakeSecrets refusing;
  ASSERT_TRUE(refusing.store(platform::SECRETS_SERVICE, "anthropic-api-key", "kavro", "old"));
  refusing.refusing = "the collection is read-only";
  auto set = keychain::set_key({&refusing}, Key::Anthropic, "sk-new-secret");
  ASSERT_FALSE(set);
  EXPECT_EQ(set.error().message(), "The keyring refused the key: the collection is read-only");
  EXPECT_EQ(keychain::key({&refusing}, Key::Anthropic), "old");

  platform::FakeSecrets away;
  away.unreachable = "no session bus";
  keychain::Place place{&away};
  EXPECT_FALSE(keychain::read(place, Key::Pocket));
  EXPECT_EQ(keychain::key(place, Key::Pocket), std::nullopt);
  set = keychain::set_key(place, Key::Pocket, "pk-secret");
  ASSERT_FALSE(set);
  EXPECT_EQ(set.error().message(), "The keyring can't be reached: no session bus");
}

namespace {

// A private session bus with gnome-keyring's Secret Service on it, in a
// home folder of its own, unlocked with a password given on its input.
class SecretService {
 public:
  SecretService() {
    fs::create_directories(dir_ / "home");
    fs::create_directories(dir_ / "run");
    fs::permissions(dir_ / "run", fs::perms::owner_all);
    std::string address = "unix:path=" + (dir_ / "bus").string();
    process::Command bus("/usr/bin/dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=" + address});
    bus.in = bus.out = bus.err = process::Stdio::Null;
    bus_.emplace(std::move(*process::Child::spawn(bus)));
    for (int i = 0; i < 300 && !fs::exists(dir_ / "bus"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    setenv("HOME", (dir_ / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ / "home/.local/share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    unsetenv("DISPLAY");
    process::Command keyring("/usr/bin/gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    keyring.in = process::Stdio::Pipe;
    keyring.out = keyring.err = process::Stdio::Null;
    keyring_.emplace(std::move(*process::Child::spawn(keyring)));
    (void)keyring_->write_input("a test password");
    keyring_->close_input();
    // Asked before the daemon holds its name, the bus would start another,
    // locked one.
    for (int i = 0; i < 500 && !owned(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  static bool owned() {
    process::Command ask("/usr/bin/dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                                "string:org.freedesktop.secrets"});
    ask.in = ask.err = process::Stdio::Null;
    ask.out = process::Stdio::Pipe;
    auto ran = process::run(ask);
    return ran && ran->out.find("boolean true") != std::string::npos;
  }

 private:
  TempDir dir_;
  std::optional<process::Child> bus_, keyring_;
};

}  // namespace

// The session's Secret Service: a key is stored, replaced over its item,
// read back and deleted by an empty text.
TEST(Keychain, OnARealSecretService) {
  if (!fs::exists("/usr/bin/gnome-keyring-daemon") || !fs::exists("/usr/bin/dbus-daemon"))
    GTEST_SKIP() << "gnome-keyring and dbus are needed (scripts/install-deps)";
  SecretService service;
  ASSERT_TRUE(SecretService::owned()) << "the Secret Service did not start";
  keychain::Place place;
  Result<> first = keychain::set_key(place, Key::Anthropic, " sk-ant-first ");
  ASSERT_TRUE(first) << first.error().message();
  EXPECT_EQ(keychain::key(place, Key::Anthropic), "sk-ant-first");
  ASSERT_TRUE(keychain::set_key(place, Key::Anthropic, "sk-ant-second"));
  EXPECT_EQ(keychain::key(place, Key::Anthropic), "sk-ant-second");
  EXPECT_EQ(keychain::key(place, Key::Pocket), std::nullopt);
  ASSERT_TRUE(keychain::set_key(place, Key::Pocket, "pk"));
  ASSERT_TRUE(keychain::set_key(place, Key::Anthropic, ""));
  EXPECT_EQ(*keychain::read(place, Key::Anthropic), std::nullopt);
  EXPECT_EQ(keychain::key(place, Key::Pocket), "pk");
}
