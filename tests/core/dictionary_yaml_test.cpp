/*
 * Pins down how YAML text turns into JSON values: which plain scalars become null, booleans or
 * numbers, which documents are refused, and how the work grows with the input. The first tests
 * compare dumped JSON or error text for small documents. The later ones build large documents in
 * code, one to compare the processor time of a mapping with that of a list, the other to reach the
 * limit on alias expansion exactly.
 */
#include <gtest/gtest.h>

#include "core/yaml_json.h"
#include "tests/support/linear_time.h"

TEST(DictionaryYaml, ScalarsResolve) {
  struct Case {
    const char* yaml;
    const char* json;
  };
  // Only unquoted spellings are converted: quotes or !!str keep a string, and so does a form
  // outside the rules, such as nulL, y, 3M, 1_000 or 12:30. A leading zero stays decimal, so 007
  // is 7, while 0o17 is octal, 1 * 8 + 7 = 15.
  const std::vector<Case> cases = {
      {"v: ~", "null"},          {"v: null", "null"},        {"v: NULL", "null"},
      {"v:", "null"},            {"v: nulL", "\"nulL\""},    {"v: true", "true"},
      {"v: TRUE", "true"},       {"v: Yes", "true"},         {"v: off", "false"},
      {"v: y", "\"y\""},         {"v: 12", "12"},            {"v: -12", "-12"},
      {"v: +3", "3"},            {"v: 007", "7"},            {"v: 0x1F", "31"},
      {"v: 0o17", "15"},         {"v: 1.5", "1.5"},          {"v: .5", "0.5"},
      {"v: 1e3", "1000.0"},      {"v: 3M", "\"3M\""},        {"v: 1_000", "\"1_000\""},
      {"v: 12:30", "\"12:30\""}, {"v: 'yes'", "\"yes\""},    {"v: \"12\"", "\"12\""},
      {"v: !!str 12", "\"12\""}, {"v: 18446744073709551615", "18446744073709551615"},
      {"v: -.inf", "null"},      {"v: Anna-Lena", "\"Anna-Lena\""},
  };
  for (const auto& c : cases) {
    auto r = yaml_json::parse(c.yaml);
    ASSERT_TRUE(r.has_value()) << c.yaml << ": " << r.error().full();
    // The dumped text tells types apart as well as values: 1e3 must show as 1000.0, a float, and
    // "12" with its quotes, a string.
    EXPECT_EQ((*r)["v"].dump(), c.json) << c.yaml;
  }
}

TEST(DictionaryYaml, DocumentShapes) {
  EXPECT_TRUE(yaml_json::parse("")->is_null());
  EXPECT_TRUE(yaml_json::parse("# only a comment\n")->is_null());
  // The key b stays ahead of a, so members keep the order of the document and are not sorted.
  EXPECT_EQ(yaml_json::parse("b: 1\na: [x, {c: d}]\n")->dump(), R"({"b":1,"a":["x",{"c":"d"}]})");
  EXPECT_FALSE(yaml_json::parse("a: 1\n---\nb: 2\n").has_value());
  EXPECT_FALSE(yaml_json::parse("? [a]\n: b\n").has_value());
  auto dup = yaml_json::parse("a: 1\nb:\n  c: 1\n  c: 2\n");
  ASSERT_FALSE(dup.has_value());
  // The position is that of the second c, not of the first one or of the mapping that holds both.
  EXPECT_EQ(dup.error().full(), "duplicate key `c` at line 4, column 3");
  EXPECT_FALSE(yaml_json::parse("a: [1, 2\n").has_value());
}

TEST(DictionaryYaml, LargeMappingsReadInLinearTime) {
  constexpr int kMembers = 50'000;
  std::string map, list;
  for (int i = 0; i < kMembers; ++i) {
    map += fmt::format("key {}: {}\n", i, i);
    // Two list items for each member give both texts the same 100,000 scalars, so the extra time
    // of the mapping comes from handling its keys.
    list += fmt::format("- key {}\n- {}\n", i, i);
  }
  double as_list = test_support::least_cpu([&] { ASSERT_TRUE(yaml_json::parse(list)); });
  double as_map = test_support::least_cpu([&] {
    auto v = yaml_json::parse(map);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->size(), size_t(kMembers));
    EXPECT_EQ(v->items().begin().key(), "key 0");
  });
  // The bound is relative, so a slow machine does not fail it, and the 0.05 s covers timings too
  // small to compare. If the list takes 0.02 s, the mapping may take up to 0.25 s. Comparing each
  // new key with all earlier ones would mean over a billion comparisons.
  EXPECT_LT(as_map, 10 * as_list + 0.05) << as_map << " s against " << as_list << " s";
}

// Aliases may expand a document to 2,000,000 values, each counted once
// however deep it lies; one more is refused, the refusal naming the bound.
TEST(DictionaryYaml, AliasesExpandToTheBoundAndNoFurther) {
  // a: 10 values, b: 101, d: 1,011, e: 10,111; with the root and the lists
  // that hold the copies, 1,999,999 values before the last member.
  auto copies = [](const char* anchor, int n) {
    // copies("a", 3) gives "[*a, *a, *a]".
    std::string out = "[";
    for (int i = 0; i < n; ++i) out += (i ? ", *" : "*") + std::string(anchor);
    return out + "]";
  };
  // The root, a, b, d and e make 1 + 10 + 101 + 1,011 + 10,111 = 11,234 values. Then f adds 1 +
  // 196 * 10,111 = 1,981,757, g 6,067, h 910 and i 31, which comes to 1,999,999.
  std::string doc = "a: &a [x, x, x, x, x, x, x, x, x]\nb: &b " + copies("a", 10) + "\nd: &d " + copies("b", 10) +
                    "\ne: &e " + copies("d", 10) + "\nf: " + copies("e", 196) + "\ng: " + copies("d", 6) +
                    "\nh: " + copies("b", 9) + "\ni: " + copies("a", 3) + "\n";
  auto at = yaml_json::parse(doc + "j: x\n");
  ASSERT_TRUE(at) << at.error().full();
  EXPECT_EQ((*at)["f"].size(), 196u);
  // The scalar x was value 2,000,000; wrapped in a list it counts as two, the list and its item,
  // which is one too many.
  auto past = yaml_json::parse(doc + "j: [x]\n");
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().message(), "the document expands to more than 2000000 values");
}
