/*
 * Checks finding, storing and removing keys by service and account, first on the fake store and
 * then on the system's. The system store is reached over the session bus, so each of its tests
 * first points DBUS_SESSION_BUS_ADDRESS at a bus of its own: a path with no bus, a bus without a
 * Secret Service, and one with gnome-keyring. The variable holds for the whole process and is not
 * put back, so a new test has to set it before its first lookup. A failed lookup is an error,
 * while a missing key is a success holding nullopt.
 */
#include "platform/secrets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <thread>

#include "core/process.h"
#include "tests/support/temp_dir.h"

using namespace std::chrono_literals;

namespace {

// A private session bus of the test's own, its address in
// DBUS_SESSION_BUS_ADDRESS; none when the daemon does not start.
std::optional<process::Child> private_bus(const TempDir& dir) {
  // No service folder is configured, so this bus cannot start a Secret Service on demand: one
  // exists only if the test spawns it.
  spit(dir / "bus.conf",
                 "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                 "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><listen>unix:path=" + (dir / "bus").string() +
                     "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                     "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
  // --nofork keeps the daemon the spawned child itself, and --print-address writes the address to
  // the pipe read below.
  process::Command daemon("/usr/bin/dbus-daemon",
                          {"--config-file=" + (dir / "bus.conf").string(), "--nofork", "--print-address"});
  daemon.in = process::Stdio::Null;
  daemon.out = process::Stdio::Pipe;
  auto child = process::Child::spawn(daemon);
  if (!child) return std::nullopt;
  std::string address;
  // The line also serves as the sign that the daemon is up, so no separate wait is needed.
  if (child->read_line(address, process::Clock::now() + 10s) != process::ReadResult::Line) return std::nullopt;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  return std::move(*child);
}

}  // namespace

TEST(Secrets, FakeFindsByServiceAndOptionalAccount) {
  platform::FakeSecrets s;
  // The star unwraps the result, leaving the optional key to compare.
  EXPECT_EQ(*s.find("kavro-pocket", ""), std::nullopt);
  ASSERT_TRUE(s.store("kavro-pocket", "pocket", "label", "k1"));
  ASSERT_TRUE(s.store(platform::SECRETS_SERVICE, "pocket-api-key", "label", "k2"));
  // An empty account matches whichever account the service has, here "pocket".
  EXPECT_EQ(*s.find("kavro-pocket", ""), "k1");
  EXPECT_EQ(*s.find("kavro-pocket", "pocket"), "k1");
  EXPECT_EQ(*s.find("kavro-pocket", "other"), std::nullopt);
  EXPECT_EQ(*s.find(platform::SECRETS_SERVICE, "pocket-api-key"), "k2");
  ASSERT_TRUE(s.remove("kavro-pocket", "pocket"));
  // Removing a key that is already gone succeeds too.
  ASSERT_TRUE(s.remove("kavro-pocket", "pocket"));
  EXPECT_EQ(*s.find("kavro-pocket", ""), std::nullopt);
  s.unreachable = "no bus";
  EXPECT_EQ(s.find("kavro-pocket", "").error().full(), "no bus");
}

TEST(Secrets, SystemStoreWithoutABusIsAnError) {
  TempDir dir;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "no-bus").string()).c_str(), 1);
  ::unsetenv("DISPLAY");
  auto r = platform::system_secrets().find("kavro-pocket", "");
  ASSERT_FALSE(r);
  // Only the start of the message is fixed here, as the rest depends on the cause.
  EXPECT_TRUE(r.error().full().starts_with("reading the secret store: ")) << r.error().full();
}

TEST(Secrets, SystemStoreOnABusWithoutSecretServiceAnswersAtOnce) {
  TempDir dir;
  auto bus = private_bus(dir);
  ASSERT_TRUE(bus);
  auto start = process::Clock::now();
  auto r = platform::system_secrets().find("kavro-pocket", "");
  EXPECT_FALSE(r);
  // A D-Bus call commonly waits 25 s for a reply, so ending within 10 s shows that the timeout was
  // not sat out.
  EXPECT_LT(process::Clock::now() - start, 10s);
}

// The real keyring layer against a Secret Service of the test's own:
// gnome-keyring on the private bus with its login collection unlocked, and a
// key stored there with secret-tool, as a user would store one.
TEST(Secrets, SystemStoreReadsAKeyStoredWithSecretTool) {
  TempDir dir;
  auto bus = private_bus(dir);
  ASSERT_TRUE(bus);
  ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  // Spawned after the variables above are set, so it joins the private bus and keeps its keyrings
  // in the temporary folder. --foreground keeps it the child that is killed at the end.
  process::Command keyring("/usr/bin/gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
  keyring.in = process::Stdio::Pipe;
  keyring.out = process::Stdio::Null;
  keyring.err = process::Stdio::Null;
  auto service = process::Child::spawn(keyring);
  ASSERT_TRUE(service) << "gnome-keyring-daemon (scripts/install-deps) does not start";
  ASSERT_TRUE(service->write_input("the login password"));
  // The daemon reads the password up to the end of its input, so it unlocks only after this close.
  service->close_input();

  process::Command store("/usr/bin/secret-tool", {"store", "--label=kavro", "service", std::string(platform::SECRETS_SERVICE),
                                                  "account", "pocket-api-key"});
  store.in = process::Stdio::Pipe;
  // The service takes a moment to own its name on the bus.
  bool stored = false;
  for (int i = 0; i < 100 && !stored; ++i) {
    auto ran = process::run(store, "pk-from-secret-tool", 10s);
    // A tool that cannot be started ends the test, while one that runs and fails is tried again,
    // up to 100 times with 50 ms between.
    ASSERT_TRUE(ran) << "secret-tool (scripts/install-deps) does not start";
    stored = ran->status.success();
    if (!stored) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(stored);

  platform::Secrets& keys = platform::system_secrets();
  auto found = keys.find(platform::SECRETS_SERVICE, "pocket-api-key");
  ASSERT_TRUE(found) << found.error().full();
  EXPECT_EQ(*found, "pk-from-secret-tool");
  // Same service, other account: the lookup must not fall back to the key stored beside it.
  EXPECT_EQ(*keys.find(platform::SECRETS_SERVICE, "anthropic-api-key"), std::nullopt);
  // Stored over secret-tool's item (not beside it), then removed, as the
  // key fields do.
  ASSERT_TRUE(keys.store(platform::SECRETS_SERVICE, "pocket-api-key", "kavro", "pk-new"));
  EXPECT_EQ(*keys.find(platform::SECRETS_SERVICE, "pocket-api-key"), "pk-new");
  ASSERT_TRUE(keys.remove(platform::SECRETS_SERVICE, "pocket-api-key"));
  // Had the store above added a second item, the older key could still turn up here.
  EXPECT_EQ(*keys.find(platform::SECRETS_SERVICE, "pocket-api-key"), std::nullopt);
  service->kill_and_wait();
}
