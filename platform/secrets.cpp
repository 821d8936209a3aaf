#include "platform/secrets.h"

#include <optional>

#include <libsecret/secret.h>

#include "core/shared_library.h"

namespace platform {
namespace {

// libsecret is loaded on the first use of the secret store, not with the
// program: it and the GIO libraries it needs would cost every start.
#define SECRET_FUNCTIONS(X)      \
  X(secret_password_lookupv_sync) \
  X(secret_password_storev_sync)  \
  X(secret_password_clearv_sync)  \
  X(secret_password_free)

struct Library {
  SECRET_FUNCTIONS(SHARED_LIBRARY_POINTER)
};

// Set once by library() and never changed.
const Library* kept = nullptr;

Result<const Library*> library() {
  return shared_library::functions(KAVRO_SECRET_LIBRARY, "secret store library", kept,
                                   SHARED_LIBRARY_FILL(SECRET_FUNCTIONS));
}

// Matches the items of any schema that carries these attributes (such as
// those `secret-tool` makes).
const SecretSchema* schema() {
  static const SecretSchema s = {
      "org.freedesktop.Secret.Generic",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

GHashTable* attributes(const std::string& service, const std::string& account) {
  GHashTable* t = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(t, const_cast<char*>("service"), const_cast<char*>(service.c_str()));
  if (!account.empty()) g_hash_table_insert(t, const_cast<char*>("account"), const_cast<char*>(account.c_str()));
  return t;
}

Error take(GError* err) {
  Error e(err && err->message ? err->message : "unknown failure");
  if (err) g_error_free(err);
  return e;
}

class SecretService : public Secrets {
 public:
  Result<std::optional<std::string>> find(std::string_view service, std::string_view account) const override {
    const Library* api = TRY(library().context("reading the secret store"));
    std::string s(service), a(account);
    GHashTable* attrs = attributes(s, a);
    GError* err = nullptr;
    gchar* secret = api->secret_password_lookupv_sync(schema(), attrs, nullptr, &err);
    g_hash_table_unref(attrs);
    if (err) return take(err).context("reading the secret store");
    if (!secret) return std::optional<std::string>{};
    std::string value(secret);
    api->secret_password_free(secret);
    return std::optional<std::string>(std::move(value));
  }

  Result<> store(std::string_view service, std::string_view account, std::string_view label,
                 std::string_view secret) override {
    const Library* api = TRY(library().context("saving to the secret store"));
    std::string s(service), a(account), l(label), v(secret);
    GHashTable* attrs = attributes(s, a);
    GError* err = nullptr;
    // Stored with no schema, as `secret-tool` stores: an item's attributes
    // are then exactly these two, so a new key replaces the item that holds
    // the old one (one made by `secret-tool` included) instead of adding a
    // second item that finding may pass over.
    gboolean ok = api->secret_password_storev_sync(nullptr, attrs, SECRET_COLLECTION_DEFAULT, l.c_str(), v.c_str(), nullptr, &err);
    g_hash_table_unref(attrs);
    if (!ok || err) return take(err).context("saving to the secret store");
    return {};
  }

  Result<> remove(std::string_view service, std::string_view account) override {
    const Library* api = TRY(library().context("removing from the secret store"));
    std::string s(service), a(account);
    GHashTable* attrs = attributes(s, a);
    GError* err = nullptr;
    api->secret_password_clearv_sync(schema(), attrs, nullptr, &err);
    g_hash_table_unref(attrs);
    if (err) return take(err).context("removing from the secret store");
    return {};
  }
};

}  // namespace

Secrets& system_secrets() {
  static SecretService store;
  return store;
}

Result<std::optional<std::string>> FakeSecrets::find(std::string_view service, std::string_view account) const {
  if (unreachable) return Error(*unreachable);
  for (const auto& [key, value] : items_)
    if (key.first == service && (account.empty() || key.second == account)) return std::optional(value);
  return std::optional<std::string>{};
}

Result<> FakeSecrets::store(std::string_view service, std::string_view account, std::string_view,
                            std::string_view secret) {
  if (unreachable) return Error(*unreachable);
  if (refusing) return Error(*refusing);
  items_[{std::string(service), std::string(account)}] = std::string(secret);
  return {};
}

Result<> FakeSecrets::remove(std::string_view service, std::string_view account) {
  if (unreachable) return Error(*unreachable);
  items_.erase({std::string(service), std::string(account)});
  return {};
}

}  // namespace platform
