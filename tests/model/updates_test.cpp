// The update feed: version order, notes made plain, items read from an
// appcast and the release chosen, and the check against an HTTPS stub.
#include "app/model/updates.h"

#include <gtest/gtest.h>

#include "tests/core/https_stub.h"
#include "tests/support/hostile_inputs.h"

using updates::Release;

namespace {

// Binds the sparkle prefix to its namespace address. The feed builder puts it on the root element,
// so every sparkle: name inside an item resolves; without it those names would have no namespace.
const char* kNs = "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"";

// The version goes into both the element and the download address. The extra markup lands between
// the version and the enclosure, and the length is passed as raw text so that a test can supply
// one that is not a number.
std::string item(const std::string& version, const std::string& extra = "", const std::string& length = "12") {
  return "<item><sparkle:version>" + version + "</sparkle:version>" + extra +
         "<enclosure url=\"https://h/kavro-" + version + ".tar.xz\" sparkle:edSignature=\"c2ln\" length=\"" +
         length + "\"/></item>";
}
std::string feed(const std::string& items) {
  return std::string("<?xml version=\"1.0\"?><rss version=\"2.0\" ") + kNs + "><channel>" + items + "</channel></rss>";
}

// For feeds that are expected to parse. A refusal is recorded as a failure with its full error and
// gives an empty list, because an ASSERT cannot be used in a function that returns a value.
std::vector<Release> read(const std::string& xml) {
  auto got = updates::releases(xml);
  EXPECT_TRUE(got) << got.error().full();
  return got ? *got : std::vector<Release>{};
}

}  // namespace

TEST(Updates, CompareOrdersDottedVersions) {
  struct Case {
    const char* a;
    const char* b;
    std::strong_ordering want;
  };
  // A missing part counts as zero, so 1.0 equals 1, and numeric parts compare by value, so 1.10 is
  // above 1.9. A part that is no number falls back to bytes: 0-beta is longer than 0 and so
  // greater, and the empty part in 1..2 sorts below 0.
  const Case cases[] = {
      {"1.0", "1", std::strong_ordering::equal},       {"1.10", "1.9", std::strong_ordering::greater},
      {"01", "1", std::strong_ordering::equal},        {"1.0-beta", "1.0", std::strong_ordering::greater},
      {"1..2", "1.0.2", std::strong_ordering::less},  {"+3", "3", std::strong_ordering::equal},
      {"2", "10", std::strong_ordering::less},         {"1.a", "1.b", std::strong_ordering::less},
      {"18446744073709551616", "2", std::strong_ordering::less},  // too large: compared as bytes
      {"1 2", "1.2", std::strong_ordering::equal},
  };
  for (const auto& c : cases) EXPECT_EQ(updates::compare(c.a, c.b), c.want) << c.a << " vs " << c.b;
}

TEST(Updates, PlainDropsTagsDecodesOnceInOrderAndTidiesSpaces) {
  // Tags go before entities are decoded; otherwise the decoded "<" in the third case would open an
  // unclosed tag and take the rest of the text with it, as in the fourth. That third case also
  // fixes the order of decoding: the amp entity first, whose result then forms the lt entity that
  // is decoded next.
  const std::pair<const char*, const char*> cases[] = {
      {"faster &amp; smaller .", "faster & smaller."},
      {"<p>One</p><p>two</p>", "One two"},
      {"a &amp;lt; b", "a < b"},
      {"x <unclosed tail", "x"},
      {"a > b", "a b"},
      {"  spaced\n\tout , then : done  ", "spaced out, then: done"},
      {"&quot;q&quot; &#39;s&#39;&nbsp;end", "\"q\" 's' end"},
      {"<script>alert(1)</script>", "alert(1)"},
  };
  for (auto [in, want] : cases) EXPECT_EQ(updates::plain(in), want) << in;
}

TEST(Updates, NotesSplitListItemsAndTakeAnOpeningBoldAsLead) {
  using Rows = std::vector<std::pair<std::string, std::string>>;
  // Bold text that opens an item becomes the first half of the pair, the lead; the rest is made
  // plain as the second half.
  EXPECT_EQ(updates::notes("<ul><li><b>New:</b> faster &amp; smaller .</li><li>Fixes</li></ul>"),
            (Rows{{"New:", "faster & smaller."}, {"", "Fixes"}}));
  // With no list items the whole text becomes a single row without a lead.
  EXPECT_EQ(updates::notes("<p>Just <i>one</i> text</p>"), (Rows{{"", "Just one text"}}));
  // Bold further into the item is ordinary text and gives no lead.
  EXPECT_EQ(updates::notes("<li>Now <b>fast</b></li>"), (Rows{{"", "Now fast"}}));
  // Items with nothing left once made plain yield no row at all.
  EXPECT_EQ(updates::notes("<li><b></b></li><li> </li>"), Rows{});
  EXPECT_EQ(updates::notes(""), Rows{});
  EXPECT_EQ(updates::notes("<li>open ended"), (Rows{{"", "open ended"}}));
}

TEST(Updates, ItemsNeedVersionAddressAndSignatureInTheirNamespaces) {
  // Six items go in and three come out. Version 6 is read from the enclosure's attributes instead
  // of an element. 7 is dropped because its version element lacks the namespace, 8 because it has
  // no signature, and 9 because it has no enclosure and so no address.
  auto all = read(feed(item("5") +
                       "<item><enclosure url=\"https://h/a\" sparkle:edSignature=\"s\" sparkle:version=\"6\""
                       " sparkle:shortVersionString=\"0.6\"/></item>"
                       "<item><version>7</version><enclosure url=\"https://h/b\" sparkle:edSignature=\"s\"/></item>"
                       "<item><sparkle:version>8</sparkle:version><enclosure url=\"https://h/c\"/></item>"
                       "<item><sparkle:version>9</sparkle:version></item>" +
                       item("10", "<sparkle:shortVersionString> 1.0 </sparkle:shortVersionString>"
                                  "<sparkle:minimumSystemVersion>12</sparkle:minimumSystemVersion>"
                                  "<description><![CDATA[<li>x</li> ]]></description>",
                            "+77")));
  ASSERT_EQ(all.size(), 3u);
  // Without a short version of its own, a release shows its full version.
  EXPECT_EQ(all[0].short_version, "5");
  EXPECT_EQ(all[1].version, "6");
  EXPECT_EQ(all[1].short_version, "0.6");
  // A missing length reads as zero and does not cost the item its place.
  EXPECT_EQ(all[1].length, 0u);
  EXPECT_EQ(all[2].short_version, "1.0");
  EXPECT_EQ(all[2].minimum_system_version, "12");
  // The notes keep their trailing space, while the short version above is trimmed.
  EXPECT_EQ(all[2].notes, "<li>x</li> ");
  EXPECT_EQ(all[2].length, 77u);
}

TEST(Updates, LengthsThatDoNotReadAreZero) {
  // The fourth value is 2 to the 64th, one more than 64 unsigned bits can hold. 12a must give zero
  // and not 12: trailing characters void the whole number. The item itself is still listed.
  for (const char* length : {"", "x", "-1", "18446744073709551616", "12a"})
    EXPECT_EQ(read(feed(item("2", "", length)))[0].length, 0u) << length;
}

TEST(Updates, AFeedWithADocumentTypeIsRefused) {
  // Apart from the document type this is a sound feed, and the entity it declares is never used,
  // so the declaration alone causes the refusal.
  std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY big \"x\">]><rss " + std::string(kNs) +
                    "><channel>" + item("2") + "</channel></rss>";
  auto got = updates::releases(xml);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().message(), "a document type declaration is not allowed");
}

// Nesting past the bound is refused as it is read (it crashed the program);
// a feed of real depth, its items anywhere, reads in document order.
TEST(Updates, AFeedNestedTooDeepIsRefusedAndItemsAreFoundAtAnyRealDepth) {
  auto deep = updates::releases(hostile::nested_xml(17115));
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error().message(), "line 1: the elements are nested deeper than 64");
  std::string wrapped = item("1");
  // Sixty wrappers reach the bound exactly: rss and channel are levels 1 and 2, the wrappers 3 to
  // 62, the item 63 and its version element 64. One more wrapper would make the feed be refused.
  for (int i = 0; i < 60; ++i) wrapped = "<w>" + wrapped + "</w>";
  std::vector<Release> got = read(feed(wrapped + item("2") + "<w>" + item("3") + "</w>"));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].version, "1");
  EXPECT_EQ(got[1].version, "2");
  EXPECT_EQ(got[2].version, "3");
}

// The bound itself: elements 64 deep are read, 65 deep refused.
TEST(Updates, ElementsNestedToTheBoundAreReadOneDeeperRefused) {
  EXPECT_TRUE(updates::releases(hostile::nested_xml(64)));
  auto past = updates::releases(hostile::nested_xml(65));
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().message(), "line 1: the elements are nested deeper than 64");
}

TEST(Updates, TheGreatestEligibleVersionWinsAndTheLaterAmongEquals) {
  // 4 and 4.0 compare as equal, so only their addresses tell which was chosen. 9 is the greatest,
  // but its minimum of 99 is above system version 14.
  std::vector<Release> all(4);
  all[0].version = "3";
  all[1].version = "4";
  all[1].url = "first";
  all[2].version = "4.0";
  all[2].url = "second";
  all[3].version = "9";
  all[3].minimum_system_version = "99";
  auto best = updates::choose(all, "2", std::string("14"));
  ASSERT_TRUE(best);
  EXPECT_EQ(best->url, "second");
  // An unknown system version lets every minimum pass.
  EXPECT_EQ(updates::choose(all, "2", std::nullopt)->version, "9");
  // A release must be strictly newer than the installed version; 9 against 9 offers nothing.
  EXPECT_FALSE(updates::choose(all, "9", std::nullopt));
  EXPECT_FALSE(updates::choose({}, "1", std::nullopt));
}

TEST(Updates, TheFeedPreferenceWinsOnlyWhenItIsText) {
  updates::Build b{"https://built.in/appcast.xml", "", "", ""};
  EXPECT_EQ(updates::feed_address(std::string("https://mine/feed.xml"), b), "https://mine/feed.xml");
  EXPECT_EQ(updates::feed_address(std::string(), b), b.feed);
  EXPECT_EQ(updates::feed_address(std::nullopt, b), b.feed);
  // With no domain built in, the host of the feed address is used; with neither, a general phrase
  // stands in.
  EXPECT_EQ(updates::domain(b, b.feed), "built.in");
  b.domain = "kavro.example";
  EXPECT_EQ(updates::domain(b, b.feed), "kavro.example");
  EXPECT_EQ(updates::domain(updates::Build{}, ""), "the update server");
}

namespace {

// The installed version is 2, so of the releases served below only 3 counts as an update. The
// stub's own CA file lets its certificate be verified, and the domain is the name that error
// messages show instead of the stub's address.
updates::CheckInput input(const HttpsStub& stub, const std::string& path) {
  updates::CheckInput in;
  in.installed = {"2", "0.2", "/opt/kavro"};
  in.feed = stub.base() + path;
  in.domain = "kavro.example";
  in.ca_file = stub.ca_file();
  in.timeout = std::chrono::seconds(10);
  return in;
}

}  // namespace

TEST(UpdatesCheck, ChoosesFromTheFeedAndFailsWithTheRightContext) {
  Json routes = Json::object();
  routes["/feed.xml"] = Json::array({{{"body", feed(item("1") + item("3") + item("2"))}}});
  routes["/old.xml"] = Json::array({{{"body", feed(item("2"))}}});
  routes["/gone.xml"] = Json::array({{{"status", 404}, {"body", "no"}}});
  routes["/doctype.xml"] = Json::array({{{"body", "<!DOCTYPE x><x/>"}}});
  routes["/deep.xml"] = Json::array({{{"body", hostile::nested_xml(17115)}}});
  routes["/big.xml"] = Json::array({{{"endless", true}, {"length", 11 * 1024 * 1024}}});
  // The redirect leads from HTTPS to plain HTTP and must not be followed; it is reported like a
  // server that cannot be reached.
  routes["/plain.xml"] = Json::array({{{"status", 302}, {"headers", {{"Location", "http://127.0.0.1:1/feed.xml"}}}}});
  HttpsStub stub(routes);

  auto found = updates::check(input(stub, "/feed.xml"));
  ASSERT_TRUE(found) << found.error().full();
  // There are two layers: the outer result says whether the check worked, the inner optional
  // whether there is a newer release. Being up to date is a success with an empty inner value.
  ASSERT_TRUE(*found);
  EXPECT_EQ((*found)->version, "3");

  auto none = updates::check(input(stub, "/old.xml"));
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);

  struct Failing {
    const char* path;
    const char* message;
  };
  for (auto [path, message] : {Failing{"/gone.xml", "kavro.example could not be reached"},
                               Failing{"/doctype.xml", "the list of versions is not XML"},
                               Failing{"/deep.xml", "the list of versions is not XML"},
                               Failing{"/big.xml", "reading the list of versions"},
                               Failing{"/plain.xml", "kavro.example could not be reached"}}) {
    auto failed = updates::check(input(stub, path));
    ASSERT_FALSE(failed) << path;
    // Only the outermost context is compared; the full error, with its cause, is printed when the
    // comparison fails.
    EXPECT_EQ(failed.error().message(), message) << path << ": " << failed.error().full();
  }

  // Not HTTPS from the start: refused before any request.
  auto in = input(stub, "/feed.xml");
  in.feed = "http://127.0.0.1:1/feed.xml";
  auto plain = updates::check(in);
  ASSERT_FALSE(plain);
  EXPECT_NE(plain.error().full().find("not an HTTPS address"), std::string::npos) << plain.error().full();

  in.feed = "";
  EXPECT_EQ(updates::check(in).error().message(), "no update feed is set");
}

// A list of 10 MiB is read, one byte more is refused.
TEST(UpdatesCheck, AListOfTheBoundIsReadOneByteMoreRefused) {
  constexpr std::size_t kMost = 10 * 1024 * 1024;
  auto padded = [](std::size_t bytes) {
    std::string xml = feed(item("3"));
    // The 7 is the four characters that open the comment plus the three that close it, so the feed
    // ends up exactly the requested size. The size must be at least the bare feed plus 7, or the
    // unsigned subtraction wraps.
    std::string comment = "<!--" + std::string(bytes - xml.size() - 7, 'x') + "-->";
    // The padding goes before the root element but after the XML declaration, which has to stay at
    // the very start of the document.
    return xml.insert(xml.find("<rss"), comment);
  };
  // Proves the padding arithmetic first, since one byte off would make both checks below test the
  // wrong size.
  ASSERT_EQ(padded(kMost).size(), kMost);
  Json routes = Json::object();
  routes["/at.xml"] = Json::array({{{"body", padded(kMost)}}});
  routes["/past.xml"] = Json::array({{{"body", padded(kMost + 1)}}});
  HttpsStub stub(routes);
  auto at = updates::check(input(stub, "/at.xml"));
  ASSERT_TRUE(at) << at.error().full();
  ASSERT_TRUE(*at);
  EXPECT_EQ((*at)->version, "3");
  auto past = updates::check(input(stub, "/past.xml"));
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().full(), "reading the list of versions: the list is larger than 10485760 bytes");
}
