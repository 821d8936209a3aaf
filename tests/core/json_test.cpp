/*
 * Feeds JSON text through two routes and compares what comes out. json::parse builds a value that
 * is dumped or inspected, while json::parse_record fills a struct through a json::Reader and a
 * table of field names. Refusals from json::parse are also checked for the line and column in
 * their text. The last test compares the CPU time of an object with that of a list of the same
 * length.
 */
#include "core/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/json_reader.h"
#include "tests/support/linear_time.h"

TEST(JsonParse, AcceptsValidText) {
  struct Case {
    const char* text;
    const char* dump;
  } cases[] = {
      {" {\"b\": 1, \"a\": [true, false, null]} \n", R"({"b":1,"a":[true,false,null]})"},
      {"-0.5e1", "-5.0"},
      {"0", "0"},
      {"-12", "-12"},
      {"12.0", "12.0"},
      {"18446744073709551616", "1.8446744073709552e+19"},
      {"1e-400", "0.0"},
      {R"("a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00")", R"("a\"\\/\b\f\n\r\té😀")"},
      {"[[], {}, [{}]]", "[[],{},[{}]]"},
      {R"({"k": 1, "j": 2, "k": 3})", R"({"k":3,"j":2})"},
  };
  // Dumping is compact and keeps member order, so one string checks both. 18446744073709551616 is
  // 2^64, one past the largest unsigned 64-bit integer, and so becomes a double; 1e-400 is too
  // small for a double and reads as 0.0, while 1e400 is refused further down.
  for (const auto& c : cases) {
    auto v = json::parse(c.text);
    ASSERT_TRUE(v) << c.text << ": " << v.error().full();
    EXPECT_EQ(v->dump(), c.dump) << c.text;
  }
}

TEST(JsonParse, NumbersReadBackExactly) {
  const char* texts[] = {"0.1",     "123.456",   "-0.0",  "2.5",      "0.30000000000000004", "1.5e3",
                         "1E-7",    "99999.999", "1e22",  "123456789012345.6", "1234567890.12345",
                         "-7.25",   "0.000001",  "3.141592653589793"};
  for (const char* t : texts) {
    auto v = json::parse(t);
    ASSERT_TRUE(v) << t;
    // strtod is the yardstick for exact rounding. The sign bit has its own check because -0.0 ==
    // 0.0 holds, so EXPECT_EQ alone would miss a lost minus.
    double want = std::strtod(t, nullptr);
    EXPECT_EQ(v->get<double>(), want) << t;
    EXPECT_EQ(std::signbit(v->get<double>()), std::signbit(want)) << t;
  }
}

TEST(JsonParse, NumberKinds) {
  auto v = json::parse("[1, -1, 1.0, 1e2]");
  ASSERT_TRUE(v);
  EXPECT_TRUE((*v)[0].is_number_unsigned());
  EXPECT_TRUE((*v)[1].is_number_integer());
  EXPECT_TRUE((*v)[2].is_number_float());
  EXPECT_TRUE((*v)[3].is_number_float());
}

TEST(JsonParse, RejectsWithLineAndColumn) {
  struct Case {
    const char* text;
    const char* where;
  } cases[] = {
      {"", "line 1 column 1"},
      {"   ", "line 1 column 4"},
      {"{\"a\": 1,}", "line 1 column 9"},
      {"[1,]", "line 1 column 4"},
      {"[1 2]", "line 1 column 4"},
      {"{\n  \"a\" 1\n}", "line 2 column 7"},
      {"{\"a\": 01}", "line 1 column 8"},
      {"[1.]", "line 1 column 4"},
      {"[.5]", "line 1 column 2"},
      {"[+1]", "line 1 column 2"},
      {"{} {}", "line 1 column 4"},
      {"\"tab\there\"", "line 1 column 5"},
      {"\"\\x\"", "line 1 column 2"},
      {"\"\\ud800\"", "line 1 column 2"},
      {"\"\\udc00x\"", "line 1 column 2"},
      {"[1e400]", "line 1 column 2"},
      {"[NaN]", "line 1 column 2"},
      {"{1: 2}", "line 1 column 2"},
      {"\"é\" x", "line 1 column 5"},
      {"[tru]", "line 1 column 2"},
      {"{\"a\"", "line 1 column 5"},
      {"\"open", "line 1 column 6"},
  };
  // Columns start at 1 and count characters, not bytes: in "é" x the x is column 5, though it is
  // the sixth byte. A bad word, a bad escape or an oversized number is placed at its start, as
  // [tru] at column 2; text that ends early is placed one past its end, as the five characters of
  // "open at column 6.
  for (const auto& c : cases) {
    auto v = json::parse(c.text);
    ASSERT_FALSE(v) << c.text;
    EXPECT_NE(v.error().cause().find(c.where), std::string::npos) << c.text << ": " << v.error().full();
  }
  // Bytes that are not UTF-8, inside a string or out of it.
  for (const char* t : {"\"caf\xe9\"", "[\"\xc3\"]", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\xe9", "{\"a\xff\": 1}",
                        "\"0123456789abcdef\xc3\x28 long enough for a block\""})
    EXPECT_FALSE(json::parse(t)) << t;
  auto ok = json::parse("\"0123456789abcdef caf\xc3\xa9 \\n \xe6\x97\xa5\xe6\x9c\xac long\"");
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, "0123456789abcdef caf\xc3\xa9 \n \xe6\x97\xa5\xe6\x9c\xac long");
  std::string deep(200, '[');
  EXPECT_FALSE(json::parse(deep + std::string(200, ']')));
  // The bound itself: 128 levels read, 129 refused.
  EXPECT_TRUE(json::parse(std::string(128, '[') + std::string(128, ']')));
  // The object inside the 128 arrays is level 129, so objects and arrays count against the same
  // bound.
  auto past = json::parse(std::string(128, '[') + "{\"a\":1}" + std::string(128, ']'));
  ASSERT_FALSE(past);
  EXPECT_NE(past.error().full().find("nested too deeply"), std::string::npos) << past.error().full();
}

namespace {

struct Pair {
  std::string a;
  int64_t b = 0;
};

// The position here is the i that read_pair branches on, and also the field's place in the list
// form: ["p"] fills a and leaves b at 0.
constexpr std::string_view kPairFields[] = {"a", "b"};

void read_pair(json::Reader& r, Pair& p, json::Duplicates d) {
  json::read_fields(r, kPairFields, d, [&](size_t i) {
    if (i == 0) r.text(p.a);
    else p.b = r.integer();
  });
}

}  // namespace

TEST(JsonRecords, FieldsDuplicatesAndPositions) {
  auto parse = [](const char* text, json::Duplicates d = json::Duplicates::fail) {
    return json::parse_record<Pair>(text, [d](json::Reader& r, Pair& p) { read_pair(r, p, d); });
  };
  auto ok = parse(R"({"x": {"deep": [1, {"a": 2}]}, "b": 7, "a": "s", "y": "ignored"})");
  ASSERT_TRUE(ok) << ok.error().full();
  EXPECT_EQ(ok->a, "s");
  EXPECT_EQ(ok->b, 7);

  auto dup = parse(R"({"a": "s", "a": "t"})");
  ASSERT_FALSE(dup);
  EXPECT_NE(dup.error().cause().find("duplicate field `a`"), std::string::npos);
  // Unknown keys may repeat.
  EXPECT_TRUE(parse(R"({"z": 1, "z": 2})"));

  auto later = parse(R"({"a": "s", "a": "t"})", json::Duplicates::last_wins);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->a, "t");

  auto list = parse(R"(["p"])");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->a, "p");
  EXPECT_EQ(list->b, 0);
  EXPECT_FALSE(parse(R"(["p", 1, 2])"));
  EXPECT_FALSE(parse(R"("p")"));
  // 1.0 is refused for its form though its value is whole; 9223372036854775808 is 2^63, one past
  // the largest int64_t.
  EXPECT_FALSE(parse(R"({"b": 1.0})"));
  EXPECT_FALSE(parse(R"({"b": 9223372036854775808})"));
  EXPECT_FALSE(parse(R"({"a": 1})"));
  EXPECT_FALSE(parse(R"({"a": "x"} x)"));
}

// A large object: members in the file's order, a repeated key's later value
// at the place of its first, and read in time linear in its members.
TEST(JsonParse, LargeObjectsKeepOrderAndReadInLinearTime) {
  std::string text = "{";
  // Keys run from k999 down to k0 with values 0 to 999, so k500 holds 499. The two repeats then
  // replace the first and last values without adding members, which keeps the size at 1000.
  for (int i = 0; i < 1000; ++i) text += fmt::format("\"k{}\": {}, ", 999 - i, i);
  text += R"("k999": "later", "k0": "last"})";
  auto v = json::parse(text);
  ASSERT_TRUE(v) << v.error().full();
  ASSERT_EQ(v->size(), 1000u);
  auto it = v->items().begin();
  EXPECT_EQ(it.key(), "k999");
  EXPECT_EQ(it.value(), "later");
  EXPECT_EQ((*v)["k500"], 499);
  EXPECT_EQ(v->back(), "last");

  // The same bytes as a list set the pace.
  constexpr int kMembers = 50'000;
  std::string object = "{";
  for (int i = 0; i < kMembers; ++i) object += fmt::format("{}\"key {}\": {}", i ? ", " : "", i, i);
  object += "}";
  std::string list = object;
  // The keys hold no braces or colons, so only structure changes and both texts have the same
  // length. The list ends up with 100,000 elements, a key and a number for each member.
  for (char& c : list) c = c == '{' ? '[' : c == '}' ? ']' : c == ':' ? ',' : c;
  double as_list = test_support::least_cpu([&] { ASSERT_TRUE(json::parse(list)); });
  double as_object = test_support::least_cpu([&] { ASSERT_EQ(json::parse(object)->size(), size_t(kMembers)); });
  // Linear reads are within 2x; one search per member is hundreds of times.
  EXPECT_LT(as_object, 10 * as_list + 0.05) << as_object << " s against " << as_list << " s";
}
