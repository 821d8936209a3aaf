/*
 * Reads, stores and deletes the API keys through a platform::Secrets store, either the one a Place
 * carries or the system's. Reading and writing both check snapshot mode before they touch the
 * store. An item is found by service and account together, so changing an account name would
 * orphan the keys already stored.
 */
#include "app/keychain.h"

#include <fmt/format.h>

#include "core/strings.h"
#include "platform/secrets.h"

namespace keychain {

std::string_view account(Key key) { return key == Key::Anthropic ? "anthropic-api-key" : "pocket-api-key"; }

platform::Secrets& Place::store() const { return secrets ? *secrets : platform::system_secrets(); }

namespace {

std::string_view label(Key key) { return key == Key::Anthropic ? "kavro: Anthropic API key" : "kavro: Pocket API key"; }

}  // namespace

Result<std::optional<std::string>> read(const Place& place, Key key) {
  if (place.snapshot) return std::optional<std::string>();
  auto found = place.store().find(platform::SECRETS_SERVICE, account(key));
  if (found && *found && (*found)->empty()) return std::optional<std::string>();
  return found;
}

// Flattens a store error into "no key"; callers that must tell the two apart use read.
std::optional<std::string> key(const Place& place, Key key) {
  auto found = read(place, key);
  return found ? *found : std::nullopt;
}

Result<> set_key(const Place& place, Key key, std::string_view text) {
  if (place.snapshot) return {};
  platform::Secrets& store = place.store();
  std::string_view wanted = strings::trim(text);
  // This lookup's value is unused: it only separates an unreachable keyring from one that refuses
  // the change.
  if (auto reached = store.find(platform::SECRETS_SERVICE, account(key)); !reached)
    return Error::msg("The keyring can't be reached: {}", reached.error().cause());
  // Tested after trimming, so a text of blanks deletes the key too.
  if (wanted.empty()) {
    if (auto removed = store.remove(platform::SECRETS_SERVICE, account(key)); !removed)
      return Error::msg("The keyring refused to change the key: {}", removed.error().cause());
    return {};
  }
  // Stored over the item: the store replaces an item of equal attributes,
  // so the old key stays when this fails.
  if (auto stored = store.store(platform::SECRETS_SERVICE, account(key), label(key), wanted); !stored)
    return Error::msg("The keyring refused the key: {}", stored.error().cause());
  return {};
}

}  // namespace keychain
