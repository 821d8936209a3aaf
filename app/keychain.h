// The two API keys in the secret store: the Anthropic key and the Pocket
// key, each one item of the program's service, stored trimmed. An item with
// an empty password counts as no key. In snapshot mode reads give no key
// and writes store nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"

namespace platform {
class Secrets;
}

namespace keychain {

enum class Key { Anthropic = 0, Pocket = 1 };

// "anthropic-api-key" or "pocket-api-key".
std::string_view account(Key key);

// Where the keys live: the session's Secret Service unless a test hands
// another store.
struct Place {
  platform::Secrets* secrets = nullptr;
  bool snapshot = false;

  platform::Secrets& store() const;
};

// The stored key; none when it is missing or empty, and an error when the
// store could not be asked (unreachable, locked).
Result<std::optional<std::string>> read(const Place& place, Key key);

// The stored key, or none: missing, empty, unreadable, or snapshot mode.
std::optional<std::string> key(const Place& place, Key key);

// Stores the text as the key, replacing the item in place so that a failed
// store keeps the old key; an empty text deletes the item. Nothing in
// snapshot mode. Errors name the store's failure, never the key.
Result<> set_key(const Place& place, Key key, std::string_view text);

}  // namespace keychain
