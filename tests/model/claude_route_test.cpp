// The one rule for how a run reaches Claude.
#include <gtest/gtest.h>

#include "app/model/claude_route.h"

using claude_route::Route;

// The variable outranks the preference, and the environment's key outranks the stored one. In the
// wanted Route the first flag stands for the API, the second for a choice made by the variable,
// and the last member is the key to use.
TEST(ClaudeRoute, OneTableForTheVariableThePreferenceAndTheKeys) {
  struct Case {
    const char* name;
    std::optional<std::string_view> kavro_claude, env_key;
    bool use_api;
    std::optional<std::string> stored;
    Route want;
    bool asks_stored;
  };
  // The byte 0xff never occurs in UTF-8. The string has a name because the string_views in the
  // table point into it and must not outlive it.
  const std::string bad_utf8 = "a\xff";
  const Case cases[] = {
      {"nothing set: Claude Code", {}, {}, false, {}, {false, false, {}}, false},
      {"KAVRO_CLAUDE api without any key", "api", {}, false, {}, {true, true, {}}, false},
      {"KAVRO_CLAUDE code over the preference and a key", "code", "sk-env", true, "sk-stored", {false, true, {}}, false},
      {"KAVRO_CLAUDE anything else is Claude Code", "other", {}, true, "sk", {false, true, {}}, false},
      {"KAVRO_CLAUDE empty decides nothing", "", {}, true, "sk-stored", {true, false, "sk-stored"}, true},
      {"KAVRO_CLAUDE not UTF-8 decides nothing", bad_utf8, {}, false, {}, {false, false, {}}, false},
      {"preference with the environment's key", {}, "sk-env", true, "sk-stored", {true, false, "sk-env"}, false},
      {"preference with the stored key", {}, {}, true, "sk-stored", {true, false, "sk-stored"}, true},
      {"preference, an empty environment key", {}, "", true, "sk-stored", {true, false, "sk-stored"}, true},
      {"preference, a key that is not UTF-8", {}, bad_utf8, true, {}, {false, false, {}}, true},
      {"preference without a key: Claude Code", {}, {}, true, {}, {false, false, {}}, true},
      {"preference, an empty stored key", {}, {}, true, "", {false, false, {}}, true},
      {"no preference: the keys are not asked", {}, "sk-env", false, "sk-stored", {false, false, {}}, false},
  };
  for (const auto& c : cases) {
    bool asked = false;
    // Passed as a function so that the lookup happens only when needed: with a usable environment
    // key, or when the variable or the preference settles the route, asked must stay false.
    auto stored = [&] {
      asked = true;
      return c.stored;
    };
    EXPECT_EQ(claude_route::choose(c.kavro_claude, c.env_key, c.use_api, stored), c.want) << c.name;
    EXPECT_EQ(asked, c.asks_stored) << c.name;
  }
}
