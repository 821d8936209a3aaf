#include "app/model/packed_text.h"

#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kBlock = PackedText::kBlock;

// Words from a small list, NUL after every few, as the folded texts are.
std::string words(std::size_t size, unsigned seed) {
  static const char* list[] = {"budget", "plan", "zürich", "the", "équipe", "release", "a", "call"};
  std::mt19937 rng(seed);
  std::string out;
  while (out.size() < size) {
    out += list[rng() % std::size(list)];
    out += rng() % 5 ? ' ' : '\0';
  }
  out.resize(size);
  return out;
}

std::string noise(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(size, '\0');
  for (char& c : out) c = char(rng());
  return out;
}

struct Text {
  const char* name;
  std::string text;
};

std::vector<Text> texts() {
  return {
      {"empty", ""},
      {"one byte", "x"},
      {"short", std::string("anna\0bo\0", 8)},
      {"one block", words(kBlock, 1)},
      {"a block and a byte", words(kBlock + 1, 2)},
      {"many blocks", words(9 * kBlock + 123, 3)},
      {"one letter", std::string(5 * kBlock, 'x')},
      {"noise, kept as it is", noise(3 * kBlock, 4)},
      {"words after noise", noise(kBlock / 2, 5) + words(3 * kBlock, 6)},
  };
}

void expect_gives_back(const Text& t) {
  SCOPED_TRACE(t.name);
  std::string room = words(20 * kBlock, 9);  // a room used before, larger than any
  PackedText p(t.text);
  EXPECT_EQ(p.size(), t.text.size());
  EXPECT_EQ(p.empty(), t.text.empty());
  EXPECT_EQ(p.text(), t.text);
  EXPECT_EQ(p.view(room), t.text);
  EXPECT_EQ(p, PackedText(t.text));
  if (t.text.size() >= kBlock && std::string_view(t.name).find("noise") == std::string_view::npos) {
    EXPECT_LT(p.held(), t.text.size() / 2);
  }
}

TEST(PackedText, GivesBackItsTextAndHoldsLessOfAnyThatPacks) {
  for (const Text& t : texts()) expect_gives_back(t);
  PackedText p(words(3 * kBlock, 7));
  p.clear();
  EXPECT_TRUE(p.empty());
  EXPECT_EQ(p.text(), "");
  EXPECT_EQ(p.held(), PackedText().held());
}

// contains() against find() on the text itself, for keys taken from every
// place a block-by-block search could miss or invent one.
void expect_finds_keys(const Text& t) {
  std::string room;
  {
    SCOPED_TRACE(t.name);
    const std::string& s = t.text;
    PackedText p(s);
    std::vector<std::string> keys = {"", "x", "budget", "zürich", std::string(1, '\0'), "nowhere at all"};
    auto take = [&](std::size_t at, std::size_t n) {
      if (at < s.size()) keys.push_back(s.substr(at, n));
    };
    take(0, 1);
    take(0, 7);
    if (s.size() > 5) take(s.size() - 5, 5);  // the very end
    if (!s.empty()) take(s.size() - 1, 1);
    keys.push_back(s);  // the whole text
    keys.push_back(s + "x");  // longer than the text
    for (std::size_t edge = kBlock; edge < s.size(); edge += kBlock) {
      take(edge - 1, 2);  // across each block's edge
      take(edge - 3, 9);
      take(edge, 4);  // a block's start
      take(edge - 4, 4);  // a block's end
    }
    take(1020, 9);  // across the end of the start a search looks at first
    take(1024, 4);
    take(2040, 12);
    take(100, kBlock + 500);  // longer than a block
    take(kBlock / 2, 2 * kBlock);  // across two edges
    if (s.size() > 3) keys.push_back(s.substr(0, s.size() - 1) + "\x01");  // differs in the last byte
    for (const std::string& key : keys) {
      bool found = s.find(key) != std::string::npos;
      EXPECT_EQ(p.contains(key, room), found) << "a key of " << key.size() << " bytes from " << key.substr(0, 12);
    }
  }
}

TEST(PackedText, FindsAKeyWhereverTheTextHoldsIt) {
  for (const Text& t : texts()) expect_finds_keys(t);
}

// Once the first texts have filled the dictionary the texts share, a text
// is packed after it: what it repeats of them is held in a few bytes, and
// it reads back, searches and compares as one packed before.
TEST(PackedText, PacksAfterTheDictionaryOfTheFirstTexts) {
  // In a process of its own, where no text was packed before.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        for (unsigned seed = 101; seed < 116; ++seed) PackedText{words(kBlock, seed)};
        // The last of the 64 KiB of starts: in reach of the text that follows.
        const std::string repeated = words(kBlock, 100);
        const PackedText before(repeated);
        const PackedText after(repeated);
        EXPECT_LT(after.held(), before.held() / 4);
        EXPECT_EQ(after.text(), repeated);
        EXPECT_EQ(after, before);
        EXPECT_NE(after, PackedText(words(kBlock, 101)));
        for (const Text& t : texts()) {
          expect_gives_back(t);
          expect_finds_keys(t);
        }
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Texts packed in a pass that shares blocks, on several threads at once, read
// back and search as alone; each outlives the texts packed beside it, and a
// copy outlives the one it was made from.
TEST(PackedText, TextsPackedIntoSharedBlocksOutliveTheirNeighbours) {
  constexpr unsigned kThreads = 4, kEach = 120;
  std::vector<std::vector<std::string>> made(kThreads);
  std::vector<std::vector<PackedText>> packed(kThreads);
  auto pack = [&](unsigned w) {
    const PackedText::Pooled pooled;
    for (unsigned i = 0; i < kEach; ++i) {
      // Sizes from a few bytes to past a pool block's share, kept as it is or packed.
      std::string text = i % 17 == 5   ? noise(kBlock, 1000 * w + i)
                         : i % 29 == 3 ? words(40 * kBlock, 1000 * w + i)
                                       : words(1 + (i * 977) % (6 * kBlock), 1000 * w + i);
      packed[w].emplace_back(text);
      made[w].push_back(std::move(text));
    }
  };
  {
    std::vector<std::jthread> threads;
    for (unsigned w = 0; w < kThreads; ++w) threads.emplace_back(pack, w);
  }
  // Every other text goes, and a copy of each third outlives its original.
  std::vector<std::pair<std::string, PackedText>> kept;
  for (unsigned w = 0; w < kThreads; ++w)
    for (unsigned i = 0; i < kEach; ++i) {
      if (i % 3 == 0) kept.emplace_back(made[w][i], packed[w][i]);
      if (i % 2 == 0) packed[w][i] = PackedText();
    }
  pack(0);  // more texts into the blocks the pool still fills
  for (unsigned w = 0; w < kThreads; ++w)
    for (unsigned i = 1; i < kEach; i += 2) expect_finds_keys({"kept beside others", made[w][i]});
  packed.clear();
  for (const auto& [text, p] : kept) {
    EXPECT_EQ(p.text(), text);
    EXPECT_EQ(p, PackedText(text));  // packed on its own
    expect_finds_keys({"a copy", text});
  }
}

// A packed text is passed over, unread, for a key with a pair of bytes it
// lacks; held as it is, or for a key it may hold, it says nothing.
TEST(PackedText, SkipsATextThatLacksAPairOfTheKey) {
  const std::string s = words(9 * kBlock + 123, 3);
  PackedText p(s);
  for (const char* key : {"quokka", "jazz", "budgetx", "éq ", "plann"}) EXPECT_FALSE(p.may_contain(key)) << key;
  for (const char* key : {"", "b", "budget", "zürich", "pla", "the équipe"}) EXPECT_TRUE(p.may_contain(key)) << key;
  PackedText plain(noise(3 * kBlock, 4));
  EXPECT_TRUE(plain.may_contain("quokka"));
  EXPECT_FALSE(PackedText("ab").may_contain("abc"));
}

}  // namespace
