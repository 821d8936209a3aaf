// No text a screen shows names the Mac, macOS or its programs: every string
// literal of the program's sources (QML and C++: the screens, the
// presenters, and the record/, core/, platform/ and claude/ messages that
// reach a toast or banner) is already in its Linux form by the word table.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/linux_words.h"

namespace fs = std::filesystem;

namespace {

struct Literal {
  std::string text;
  int line;
};

// The string literals of a C++ or QML source, comments and C++'s #include
// lines left out (a header's path is no text); adjacent C++ literals joined
// as the compiler joins them. QML's single-quoted and template strings
// count as strings, C++'s single quotes as characters.
std::vector<Literal> literals(const std::string& src, bool qml) {
  std::vector<Literal> out;
  int line = 1;
  bool joinable = false;  // only blanks since the last literal ended
  std::size_t i = 0, n = src.size();
  auto take = [&](std::string text, int at) {
    if (joinable && !qml && !out.empty())
      out.back().text += text;
    else
      out.push_back({std::move(text), at});
    joinable = true;
  };
  while (i < n) {
    char c = src[i];
    if (c == '\n') ++line;
    bool include = !qml && c == '#' && src.compare(i, 8, "#include") == 0 && (i == 0 || src[i - 1] == '\n');
    if (include || (c == '/' && i + 1 < n && src[i + 1] == '/')) {
      while (i < n && src[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      std::size_t end = src.find("*/", i + 2);
      end = end == std::string::npos ? n : end + 2;
      for (std::size_t k = i; k < end; ++k) line += src[k] == '\n';
      i = end;
      continue;
    }
    if (!qml && c == 'R' && i + 1 < n && src[i + 1] == '"' &&
        (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_'))) {
      std::size_t open = src.find('(', i + 2);
      std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
      std::size_t end = src.find(close, open);
      int at = line;
      std::string text = src.substr(open + 1, end - open - 1);
      for (char k : text) line += k == '\n';
      take(std::move(text), at);
      i = end + close.size();
      continue;
    }
    bool quote = c == '"' || (qml && (c == '\'' || c == '`'));
    if (quote) {
      int at = line;
      std::string text;
      ++i;
      while (i < n && src[i] != c) {
        if (src[i] == '\\' && i + 1 < n) {
          text += src[i + 1];
          i += 2;
          continue;
        }
        line += src[i] == '\n';
        text += src[i++];
      }
      ++i;
      take(std::move(text), at);
      continue;
    }
    if (!qml && c == '\'') {  // a character, as '"'
      i += src[i + 1] == '\\' ? 4 : 3;
      joinable = false;
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(c))) joinable = false;
    ++i;
  }
  return out;
}

// Callback keys, never shown: the calendar panel's folder button sends the
// key of its Mac label.
const std::set<std::string> kKeptKeys = {"Open System Settings"};

}  // namespace

TEST(ScreenWords, LiteralsFindTheStringsAndSkipComments) {
  auto cpp = literals("#include \"app/keychain.h\"\n// \"this Mac\"\nauto a = \"one \" \"two\"; /* \"Finder\" */ char q = '\"';\n"
                      "auto b = R\"x(raw \"Mac\")x\"; f(\"x\\\"y\");",
                      false);
  ASSERT_EQ(cpp.size(), 3u);
  EXPECT_EQ(cpp[0].text, "one two");
  EXPECT_EQ(cpp[0].line, 3);
  EXPECT_EQ(cpp[1].text, "raw \"Mac\"");
  EXPECT_EQ(cpp[1].line, 4);
  EXPECT_EQ(cpp[2].text, "x\"y");
  auto qml = literals("Text { text: 'it\\'s'; // \"Mac\"\n  label: \"a\" + `b` }", true);
  ASSERT_EQ(qml.size(), 3u);
  EXPECT_EQ(qml[0].text, "it's");
  EXPECT_EQ(qml[1].text, "a");
  EXPECT_EQ(qml[2].text, "b");
}

TEST(ScreenWords, NoSourceTextNamesTheMac) {
  const fs::path root = KAVRO_SOURCE_DIR;
  int files = 0, texts = 0;
  for (const char* dir : {"app", "core", "record", "platform", "claude", "tools"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
      const fs::path& p = e.path();
      std::string ext = p.extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".qml")) continue;
      std::string rel = fs::relative(p, root).generic_string();
      if (rel == "core/linux_words.cpp") continue;
      auto src = files::read_text(p);
      ASSERT_TRUE(src) << rel;
      ++files;
      for (const Literal& l : literals(*src, ext == ".qml")) {
        ++texts;
        if (kKeptKeys.contains(l.text)) continue;
        EXPECT_EQ(linux_words::mac_word(l.text), "") << rel << ":" << l.line << ": \"" << l.text << "\"";
        EXPECT_EQ(linux_words::here(l.text), l.text) << rel << ":" << l.line << ": \"" << l.text << "\"";
        // Programs are looked for in Linux places, never in Homebrew's.
        EXPECT_EQ(l.text.find("/opt/homebrew"), std::string::npos) << rel << ":" << l.line << ": \"" << l.text << "\"";
      }
    }
  }
  // The walk reached the screens and the messages.
  EXPECT_GT(files, 200);
  EXPECT_GT(texts, 3000);
}
