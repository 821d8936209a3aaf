#include "platform/secrets.h"

#include <mutex>
#include <optional>

#include <libsecret/secret.h>

#include "core/shared_library.h"

namespace platform {
namespace {

// libsecret is loaded on the first use of the secret store, not with the
// program: it and the GIO libraries it needs would cost every start.
struct Library {
  decltype(&secret_password_lookupv_sync) lookup;
  decltype(&secret_password_storev_sync) store;
  decltype(&secret_password_clearv_sync) clear;
  decltype(&secret_password_free) free;
};

Result<const Library*> library() {
  static std::once_flag once;
  static Library api;
  static std::optional<Error> failed;
  std::call_once(once, [] {
    auto opened = shared_library::open(KAVRO_SECRET_LIBRARY, "secret store library");
    if (!opened) {
      failed = std::move(opened.error());
      return;
    }
    void* lib = *opened;
    using shared_library::symbol;
    if (!symbol(lib, "secret_password_lookupv_sync", api.lookup) || !symbol(lib, "secret_password_storev_sync", api.store) ||
        !symbol(lib, "secret_password_clearv_sync", api.clear) || !symbol(lib, "secret_password_free", api.free))
      failed = Error("the secret store library " KAVRO_SECRET_LIBRARY " lacks a function it needs");
  });
  if (failed) return *failed;
  return &api;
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
    gchar* secret = api->lookup(schema(), attrs, nullptr, &err);
    g_hash_table_unref(attrs);
    if (err) return take(err).context("reading the secret store");
    if (!secret) return std::optional<std::string>{};
    std::string value(secret);
    api->free(secret);
    return std::optional<std::string>(std::move(value));
  }

  Result<> store(std::string_view service, std::string_view account, std::string_view label,
                 std::string_view secret) override {
    const Library* api = TRY(library().context("saving to the secret store"));
    std::string s(service), a(account), l(label), v(secret);
    GHashTable* attrs = attributes(s, a);
    GError* err = nullptr;
    gboolean ok = api->store(schema(), attrs, SECRET_COLLECTION_DEFAULT, l.c_str(), v.c_str(), nullptr, &err);
    g_hash_table_unref(attrs);
    if (!ok || err) return take(err).context("saving to the secret store");
    return {};
  }

  Result<> remove(std::string_view service, std::string_view account) override {
    const Library* api = TRY(library().context("removing from the secret store"));
    std::string s(service), a(account);
    GHashTable* attrs = attributes(s, a);
    GError* err = nullptr;
    api->clear(schema(), attrs, nullptr, &err);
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
