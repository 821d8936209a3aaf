#include "platform/secrets.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/process.h"
#include "tests/support/temp_dir.h"

using namespace std::chrono_literals;

TEST(Secrets, FakeFindsByServiceAndOptionalAccount) {
  platform::FakeSecrets s;
  EXPECT_EQ(*s.find("kavro-pocket", ""), std::nullopt);
  ASSERT_TRUE(s.store("kavro-pocket", "pocket", "label", "k1"));
  ASSERT_TRUE(s.store(platform::SECRETS_SERVICE, "pocket-api-key", "label", "k2"));
  EXPECT_EQ(*s.find("kavro-pocket", ""), "k1");
  EXPECT_EQ(*s.find("kavro-pocket", "pocket"), "k1");
  EXPECT_EQ(*s.find("kavro-pocket", "other"), std::nullopt);
  EXPECT_EQ(*s.find(platform::SECRETS_SERVICE, "pocket-api-key"), "k2");
  ASSERT_TRUE(s.remove("kavro-pocket", "pocket"));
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
  EXPECT_TRUE(r.error().full().starts_with("reading the secret store: ")) << r.error().full();
}

TEST(Secrets, SystemStoreOnABusWithoutSecretServiceAnswersAtOnce) {
  TempDir dir;
  spit(dir / "bus.conf",
                 "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                 "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><listen>unix:path=" + (dir / "bus").string() +
                     "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                     "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
  process::Command daemon("/usr/bin/dbus-daemon",
                          {"--config-file=" + (dir / "bus.conf").string(), "--nofork", "--print-address"});
  daemon.in = process::Stdio::Null;
  daemon.out = process::Stdio::Pipe;
  auto child = process::Child::spawn(daemon);
  ASSERT_TRUE(child);
  std::string address;
  ASSERT_EQ(child->read_line(address, process::Clock::now() + 10s), process::ReadResult::Line);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  auto start = process::Clock::now();
  auto r = platform::system_secrets().find("kavro-pocket", "");
  EXPECT_FALSE(r);
  EXPECT_LT(process::Clock::now() - start, 10s);
}
