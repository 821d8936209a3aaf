// The update's checks and install on a large archive, beside the system's
// tools on the same file: the signature check beside sha512sum, unpacking
// and swapping beside tar -xJf into the same folder.
// Usage: bench_update_install [megabytes] [folder] [rounds]  (default 200, a temp folder, 3)
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/model/update_download.h"
#include "app/model/update_install.h"
#include "core/files.h"
#include "core/process.h"

namespace fs = std::filesystem;

namespace {

// Seconds from t to now as a fraction, on the steady clock, which a change of the system time does
// not move.
double since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Runs args[0] with the remaining words as its arguments and returns the wall time in seconds, the
// start of the process included. Its output is dropped. A tool that cannot start or fails ends the
// whole bench, since its time would mean nothing in a ratio.
double run(const std::vector<std::string>& args, const std::string& cwd = "") {
  process::Command cmd(args[0], {args.begin() + 1, args.end()});
  cmd.out = process::Stdio::Null;
  cmd.cwd = cwd;
  auto t = std::chrono::steady_clock::now();
  auto ran = process::run(cmd);
  if (!ran || !ran->status.success()) {
    std::fprintf(stderr, "%s failed\n", args[0].c_str());
    std::exit(1);
  }
  return since(t);
}

// A tree of about `mb` megabytes that does not compress, as a release is.
void make_tree(const fs::path& root, int mb) {
  // The fixed seed gives the same bytes on every run, so figures from two runs compare. Random
  // words are also what keeps xz from shrinking the files.
  std::mt19937_64 rng(7);
  fs::create_directories(root / "bin");
  fs::create_directories(root / "share" / "kavro" / "models");
  std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
  auto file = [&](const fs::path& p, int megabytes) {
    std::ofstream out(p, std::ios::binary);
    for (int i = 0; i < megabytes; ++i) {
      for (auto& w : block) w = rng();
      out.write(reinterpret_cast<const char*>(block.data()), block.size() * sizeof block[0]);
    }
  };
  file(root / "bin" / "kavro-app", 20);
  fs::permissions(root / "bin" / "kavro-app", fs::perms(0755));
  // The parts fill what the 20 MiB program leaves, 6 MiB at a time: for 200, i runs from 0 to 29
  // and makes 180 MiB. The last part may overshoot, and a size of 20 or less makes no parts.
  for (int i = 0; i * 6 < mb - 20; ++i) file(root / "share" / "kavro" / "models" / ("part" + std::to_string(i)), 6);
}

std::string read_all(const fs::path& p) {
  std::string out;
  if (!files::read_whole(p, out, std::size_t{4} << 30, false)) std::exit(1);
  return out;
}

// Takes a copy, so the caller's order stays. An even count gives the upper of the two middle
// values; v must hold at least one.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int mb = argc > 1 ? std::atoi(argv[1]) : 200;
  fs::path dir = argc > 2 ? argv[2] : fs::temp_directory_path() / "kavro-update-bench";
  int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  // Starts from an empty folder, so nothing is left over from a run that returned early. A folder
  // named on the command line is cleared too.
  fs::remove_all(dir);
  fs::create_directories(dir / "src");
  std::printf("making a tree of %d MB and its archive...\n", mb);
  make_tree(dir / "src" / "kavro", mb);
  fs::path archive = dir / "kavro.tar.xz";
  process::Command tar("/usr/bin/tar", {"-cJf", archive.string(), "-C", (dir / "src").string(), "kavro"});
  // tar's xz reads its options from this variable: the fastest preset on three threads, as making
  // the archive is not timed.
  tar.set.emplace_back("XZ_OPT", "-0 -T3");
  if (auto made = process::run(tar); !made || !made->status.success()) return 1;
  std::printf("archive: %.1f MB\n", double(fs::file_size(archive)) / 1e6);

  // Must come before the other sodium calls. It returns 1 when already initialised, so only a
  // negative value is a failure.
  if (sodium_init() < 0) return 1;
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  std::string bytes = read_all(archive);
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sk);
  auto b64 = [](const unsigned char* b, std::size_t n) {
    // The length macro counts the closing NUL that sodium writes, and pop_back takes it off: a
    // 32-byte key needs 45 bytes here and leaves 44 characters.
    std::string out(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), b, n, sodium_base64_VARIANT_ORIGINAL);
    out.pop_back();
    return out;
  };
  std::string key = b64(pk, sizeof pk), signature = b64(sig, sizeof sig);
  std::string digest = updates::sha256(bytes).value();
  // Gives the archive's memory back before the rounds, each of which reads it again.
  bytes.clear();
  bytes.shrink_to_fit();

  std::vector<double> verify, check_alone, sha512, install, untar;
  fs::path apps = dir / "apps";
  for (int r = 0; r < rounds; ++r) {
    sha512.push_back(run({"/usr/bin/sha512sum", archive.string()}));
    auto t = std::chrono::steady_clock::now();
    std::string content = read_all(archive);
    // The verify figure holds both reading and checking, to match sha512sum, which reads the file
    // as well. Taking the read time off leaves the check alone.
    double read = since(t);
    if (!updates::verify(content, signature, key)) return 1;
    verify.push_back(since(t));
    check_alone.push_back(verify.back() - read);

    // tar into the apps folder; what it unpacks is then the installed tree.
    fs::remove_all(apps);
    fs::create_directories(apps);
    untar.push_back(run({"/usr/bin/tar", "-xJf", archive.string(), "-C", apps.string()}));

    // The install gets a copy, so the archive itself stays for the next round's tools. The sync
    // writes out what tar and the copy left pending, so that this work does not fall inside the
    // install's time.
    fs::copy_file(archive, dir / "ready.tar.xz", fs::copy_options::overwrite_existing);
    ::sync();
    t = std::chrono::steady_clock::now();
    auto done = updates::install({dir / "ready.tar.xz", digest, apps / "kavro", getpid()});
    install.push_back(since(t));
    if (!done) {
      std::fprintf(stderr, "install: %s\n", done.error().full().c_str());
      return 1;
    }
  }
  double v = median(verify), s = median(sha512), i = median(install), x = median(untar);
  std::printf("reading and signature check: %.3f s   sha512sum: %.3f s   ratio %.2f (goal <= 1.5)\n", v, s, v / s);
  std::printf("signature check in memory:   %.3f s   (the download holds the archive in memory)\n",
              median(check_alone));
  std::printf("unpack and swap: %.3f s   tar -xJf:  %.3f s   ratio %.2f (goal <= 1.5)\n", i, x, i / x);
  fs::remove_all(dir);
  return 0;
}
