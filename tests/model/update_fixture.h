// Test key pairs, signatures and .tar.xz archives made for the update tests.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <filesystem>
#include <string>
#include <vector>

// Makes signing keys, signatures and .tar.xz archives for tests. KeyPair generates a fresh Ed25519
// pair for each object and hands out its public key and its signatures as base64 text. A test
// lists Entry values, often starting from good_tree, and make_archive writes them in that order
// without checking paths or link targets, so hostile archives can be made as easily as good ones.
struct KeyPair {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  KeyPair() {
    // sodium_init returns 1 when it has already run, so a negative result alone is a failure.
    if (sodium_init() < 0) throw std::runtime_error("sodium");
    crypto_sign_keypair(pk, sk);
  }
  static std::string base64(const unsigned char* bytes, std::size_t n) {
    std::string out(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes, n, sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts a closing NUL: 32 bytes need 45 characters here and leave 44 once
    // it is dropped.
    out.pop_back();
    return out;
  }
  std::string key() const { return base64(pk, sizeof pk); }
  std::string sign(std::string_view content) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(content.data()), content.size(), sk);
    return base64(sig, sizeof sig);
  }
};

// One entry of a test archive.
struct Entry {
  enum Kind { File, Folder, Link, HardLink, Device } kind = File;
  std::string path;
  std::string data;  // a file's bytes, a link's target
  unsigned mode = 0644;
};

inline std::vector<Entry> good_tree(const std::string& top = "kavro", const std::string& marker = "new") {
  return {{Entry::Folder, top, "", 0755},
          {Entry::Folder, top + "/bin", "", 0755},
          {Entry::File, top + "/bin/kavro-app", "#!/bin/sh\necho " + marker + "\n", 0755},
          {Entry::Folder, top + "/share", "", 0755},
          {Entry::Folder, top + "/share/kavro", "", 0755},
          {Entry::File, top + "/share/kavro/marker", marker, 0644},
          {Entry::Link, top + "/bin/kavro", "kavro-app", 0777}};
}

inline void make_archive(const std::filesystem::path& out, const std::vector<Entry>& entries) {
  archive* a = archive_write_new();
  archive_write_add_filter_xz(a);
  archive_write_set_format_pax_restricted(a);
  if (archive_write_open_filename(a, out.c_str()) != ARCHIVE_OK) throw std::runtime_error("archive");
  for (const auto& e : entries) {
    archive_entry* en = archive_entry_new();
    archive_entry_set_pathname(en, e.path.c_str());
    archive_entry_set_perm(en, e.mode);
    switch (e.kind) {
      case Entry::File:
        archive_entry_set_filetype(en, AE_IFREG);
        // The tar header is written ahead of the data and carries the size, so it must be set
        // here.
        archive_entry_set_size(en, static_cast<la_int64_t>(e.data.size()));
        break;
      case Entry::Folder: archive_entry_set_filetype(en, AE_IFDIR); break;
      case Entry::Link:
        archive_entry_set_filetype(en, AE_IFLNK);
        archive_entry_set_symlink(en, e.data.c_str());
        break;
      case Entry::HardLink:
        archive_entry_set_filetype(en, AE_IFREG);
        archive_entry_set_hardlink(en, e.data.c_str());
        break;
      case Entry::Device:
        archive_entry_set_filetype(en, AE_IFCHR);
        archive_entry_set_rdev(en, 0x0103);
        break;
    }
    archive_write_header(a, en);
    // Only a File has bytes after its header; for links, data was already used as the target.
    if (e.kind == Entry::File) archive_write_data(a, e.data.data(), e.data.size());
    archive_entry_free(en);
  }
  // Closing writes out what is still buffered and the archive's end, so it comes before the
  // release.
  archive_write_close(a);
  archive_write_free(a);
}
