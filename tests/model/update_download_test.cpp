// The update's download: verified before it is written, nothing left on
// disk by a tampered, short, oversized, cancelled or foreign download.
#include "app/model/update_download.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tests/core/https_stub.h"
#include "tests/model/update_fixture.h"
#include "tests/support/planted_links.h"

namespace fs = std::filesystem;

// The name is what follows the last slash, and a fixed name steps in when that part is empty, is a
// dot name that would point at a folder, or comes from a URL with a query or fragment. The fifth
// case has a slash inside its query, so cutting at the last slash alone would yield "b".
TEST(UpdateDownload, FileNamesFallBackForEmptyDotsAndQueries) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://h/dl/kavro-31.tar.xz", "kavro-31.tar.xz"},
      {"https://h/dl/", "kavro-update.tar.xz"},
      {"https://h/dl/.", "kavro-update.tar.xz"},
      {"https://h/dl/..", "kavro-update.tar.xz"},
      {"https://h/kavro.tar.xz?token=a/b", "kavro-update.tar.xz"},
      {"https://h/kavro.tar.xz#x", "kavro-update.tar.xz"},
  };
  for (auto [url, want] : cases) EXPECT_EQ(updates::file_name(url), want) << url;
}

TEST(UpdateDownload, VerifyIsStrictAboutKeysAndSignatures) {
  KeyPair k, other;
  std::string content = "the archive";
  std::string sig = k.sign(content);
  EXPECT_TRUE(updates::verify(content, " " + sig + "\n", k.key()));
  struct Case {
    std::string sig, key, message;
  };
  unsigned char zero[32] = {0};
  // It decodes to 32 bytes, so the length check lets it through and the refusal has to come from
  // the check of the key itself.
  unsigned char small_order[32] = {1};  // the neutral point
  std::string unreduced = sig;
  {
    // The signature's scalar with L added is not reduced.
    unsigned char raw[64];
    // The 64 bytes are two halves of 32 and the scalar is the second, so the addition below starts
    // at raw[32].
    sodium_base642bin(raw, 64, sig.data(), sig.size(), nullptr, nullptr, nullptr, sodium_base64_VARIANT_ORIGINAL);
    static const unsigned char L[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                        0xa2, 0xde, 0xf9, 0xde, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
    unsigned carry = 0;
    // The scalar is little-endian, so the sum runs from the lowest byte up. With 0xf0 in raw[32],
    // 0xf0 + 0xed is 0x1dd: 0xdd stays and 1 is carried into the next byte. The result satisfies
    // the same signature equation as sig, so it takes a check of the scalar's range to refuse it.
    for (int i = 0; i < 32; ++i) {
      unsigned s = raw[32 + i] + L[i] + carry;
      raw[32 + i] = static_cast<unsigned char>(s);
      carry = s >> 8;
    }
    unreduced = KeyPair::base64(raw, 64);
  }
  // Each row breaks one thing. 32 bytes take 44 base64 characters and 64 take 88, so cutting to 40
  // and 84 leaves well-formed text that decodes to 30 and 63 bytes; the 65-byte row tests the
  // other side.
  const Case cases[] = {
      {sig, k.key().substr(0, 40), "the public key is not 32 bytes of base64"},
      {sig, "not base64 at all!!", "the public key is not 32 bytes of base64"},
      {sig.substr(0, 84), k.key(), "the signature is not 64 bytes of base64"},
      {KeyPair::base64(reinterpret_cast<const unsigned char*>(std::string(65, 'x').data()), 65), k.key(),
       "the signature is not 64 bytes of base64"},
      {sig, KeyPair::base64(zero, 32), "the public key is not a valid key"},
      {sig, KeyPair::base64(small_order, 32), "the public key is not a valid key"},
      {sig, other.key(), "the download doesn't match its signature"},
      {k.sign("other content"), k.key(), "the download doesn't match its signature"},
      {unreduced, k.key(), "the download doesn't match its signature"},
  };
  for (const auto& c : cases) {
    auto r = updates::verify(content, c.sig, c.key);
    ASSERT_FALSE(r) << c.message;
    EXPECT_EQ(r.error().message(), c.message);
  }
}

namespace {

struct Served {
  KeyPair key;
  TempDir dir;
  std::string content = std::string(300 * 1024, 'a') + "end";
  fs::path file;
  // The members are initialised before this body runs, so dir and content are ready when the file
  // is written. The content is 300 * 1024 + 3 = 307203 bytes.
  Served() { file = dir.write("served.tar.xz", content); }
};

// Builds an input that succeeds when path serves s.content. Signature and length describe
// s.content whatever path is, so a path that serves other bytes makes the download disagree with
// its release.
updates::DownloadInput input(const HttpsStub& stub, const Served& s, const std::string& path, const fs::path& folder) {
  updates::DownloadInput in;
  in.release.version = "31";
  in.release.url = stub.base() + path;
  in.release.signature = s.key.sign(s.content);
  in.release.length = s.content.size();
  in.folder = folder;
  in.key = s.key.key();
  in.ca_file = stub.ca_file();
  in.timeout = std::chrono::seconds(20);
  return in;
}

bool empty_folder(const fs::path& folder) {
  // The error_code overloads report trouble through ec instead of throwing. A folder that was
  // never created counts as empty, as a download may fail before making it.
  std::error_code ec;
  return !fs::exists(folder, ec) || fs::is_empty(folder, ec);
}

}  // namespace

TEST(UpdateDownload, AVerifiedDownloadIsWrittenWithItsDigest) {
  Served s;
  HttpsStub stub(Json{{"/kavro-31.tar.xz", Json::array({{{"file", s.file.string()}}})}});
  TempDir cache;
  updates::Progress progress;
  auto got = updates::download(input(stub, s, "/kavro-31.tar.xz", cache / "updates"), progress);
  ASSERT_TRUE(got) << got.error().full();
  EXPECT_EQ(got->file, cache / "updates" / "kavro-31.tar.xz");
  EXPECT_EQ(slurp(got->file), s.content);
  EXPECT_EQ(got->sha256, updates::sha256(s.content).value());
  EXPECT_EQ(progress.received, s.content.size());
}

TEST(UpdateDownload, FailuresLeaveNoFile) {
  Served s;
  std::string tampered = s.content;
  // One byte changes and the length stays, so the length check passes and the signature has to
  // catch it.
  tampered[10] = 'b';
  TempDir files;
  auto tampered_file = files.write("tampered", tampered);
  auto short_file = files.write("short", s.content.substr(0, s.content.size() - 1));
  // Far longer than the feed says: refused before it is all held.
  auto long_file = files.write("long", s.content + std::string(4 << 20, 'x'));
  HttpsStub stub(Json{{"/ok", Json::array({{{"file", s.file.string()}}})},
                      {"/tampered", Json::array({{{"file", tampered_file.string()}}})},
                      {"/short", Json::array({{{"file", short_file.string()}}})},
                      {"/long", Json::array({{{"file", long_file.string()}}})},
                      {"/missing", Json::array({{{"status", 404}, {"body", "no"}}})},
                      {"/plain", Json::array({{{"status", 302}, {"headers", {{"Location", "http://127.0.0.1:1/ok"}}}}})}});
  KeyPair other;
  struct Case {
    const char* name;
    std::function<void(updates::DownloadInput&)> change;
    std::string message;
  };
  // Each change is made to an input that would succeed. The short file gives 307202 bytes against
  // 307203 listed, while the long one is reported as more than the listed length, since its full
  // size is not awaited. The oversized row lowers max_body below the real size, a bound apart from
  // the listed length.
  const Case cases[] = {
      {"tampered", [&](auto& in) { in.release.url = stub.base() + "/tampered"; },
       "the download doesn't match its signature"},
      {"short", [&](auto& in) { in.release.url = stub.base() + "/short"; },
       "the download is " + std::to_string(s.content.size() - 1) + " bytes, the list says " +
           std::to_string(s.content.size())},
      {"longer than the list says", [&](auto& in) { in.release.url = stub.base() + "/long"; },
       "the download is more than " + std::to_string(s.content.size()) + " bytes, the list says " +
           std::to_string(s.content.size())},
      {"oversized", [&](auto& in) { in.max_body = 1000; }, "downloading the update"},
      {"other key", [&](auto& in) { in.key = other.key(); }, "the download doesn't match its signature"},
      {"missing", [&](auto& in) { in.release.url = stub.base() + "/missing"; },
       "downloading " + stub.base() + "/missing"},
      {"redirect to http", [&](auto& in) { in.release.url = stub.base() + "/plain"; },
       "downloading " + stub.base() + "/plain"},
  };
  for (const auto& c : cases) {
    TempDir cache;
    auto in = input(stub, s, "/ok", cache / "updates");
    c.change(in);
    updates::Progress progress;
    auto got = updates::download(in, progress);
    ASSERT_FALSE(got) << c.name;
    EXPECT_EQ(got.error().message(), c.message) << c.name << ": " << got.error().full();
    EXPECT_TRUE(empty_folder(cache / "updates")) << c.name;
    // Never more held than the list says.
    EXPECT_LE(progress.received, s.content.size()) << c.name;
  }
}

// The size bound takes a download of its size and refuses one byte more,
// whether the list gives the length or not.
TEST(UpdateDownload, TheSizeBoundTakesADownloadOfItsSizeAndNoMore) {
  // The widening to 64 bits comes before the shift: 2 << 30 is 2147483648, one more than a 32-bit
  // int holds.
  EXPECT_EQ(updates::DownloadInput{}.max_body, std::uint64_t{2} << 30);
  Served s;
  HttpsStub stub(Json{{"/ok", Json::array({{{"file", s.file.string()}}})}});
  // A listed length of 0 stands for a feed that gives none, so it must not be compared with the
  // 307203 bytes received.
  for (std::uint64_t listed : {std::uint64_t{0}, std::uint64_t{s.content.size()}}) {
    SCOPED_TRACE(listed);
    TempDir cache;
    auto in = input(stub, s, "/ok", cache / "updates");
    in.release.length = listed;
    in.max_body = s.content.size();
    updates::Progress progress;
    auto at = updates::download(in, progress);
    ASSERT_TRUE(at) << at.error().full();
    EXPECT_EQ(slurp(at->file), s.content);
    TempDir again;
    in.folder = again / "updates";
    in.max_body = s.content.size() - 1;
    auto past = updates::download(in, progress);
    ASSERT_FALSE(past);
    EXPECT_EQ(past.error().full(), fmt::format("downloading the update: the download is larger than {} bytes",
                                               s.content.size() - 1));
    EXPECT_TRUE(empty_folder(again / "updates"));
  }
}

TEST(UpdateDownload, CancellingStopsWithinAChunkAndLeavesNoFile) {
  Served s;
  // In pieces of 16384 the body takes 19, with a delay that leaves time to cancel part way.
  HttpsStub stub(Json{{"/slow", Json::array({{{"file", s.file.string()}, {"piece", 16384}, {"delay", 0.05}}})}});
  TempDir cache;
  updates::Progress progress;
  auto in = input(stub, s, "/slow", cache / "updates");
  std::thread stopper([&] {
    while (progress.received == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    progress.cancelled = true;
  });
  auto got = updates::download(in, progress);
  // Joined before the assertions: a failed ASSERT returns from the test, and destroying a thread
  // that is still joinable ends the program.
  stopper.join();
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), "cancelled");
  EXPECT_LT(progress.received, s.content.size());
  EXPECT_TRUE(empty_folder(cache / "updates"));

  // A flag set before the call must stop the download too, so it may not be cleared at the start.
  updates::Progress already;
  already.cancelled = true;
  EXPECT_EQ(updates::download(in, already).error().message(), "cancelled");
}

TEST(UpdateDownload, NeverWritesThroughAPlantedLink) {
  Served s;
  HttpsStub stub(Json{{"/kavro-31.tar.xz", Json::array({{{"file", s.file.string()}}})}});
  TempDir cache;
  const fs::path folder = cache / "updates";
  // Both names are covered, the final one and the one with .part added. The closure makes a fresh
  // Progress for each call and reports whether the download succeeded.
  test_support::expect_no_write_through(
      folder, "kavro-31.tar.xz", "kavro-31.tar.xz.part",
      [&] {
        updates::Progress progress;
        return updates::download(input(stub, s, "/kavro-31.tar.xz", folder), progress).has_value();
      },
      s.content);
}
