// The speech-model download and the screens around it:
//   1. fetching and proving a 1 GiB file from a local HTTPS server, beside
//      `curl -s -o` and `sha256sum` of the same file in the same run (goal:
//      within 1.3x);
//   2. filling the model set-up screen while a download runs (goal: < 1 ms);
//   3. opening the add sheet with 2,000 Voice Memos against a library of
//      10,000 recordings (goal: < 100 ms).
//
//   bench_models [MiB]      (1024 unless given)
// Before Qt, whose "emit" would rewrite its helper.
#include "bench/library_gen.h"

#include <sqlite3.h>

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "app/model/add_sheet.h"
#include "app/presenters/add.h"
#include "app/model/library_list.h"
#include "app/model/model_store.h"
#include "app/presenters/models.h"
#include "app/ui/window/models_data.h"
#include "core/process.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Set by the build. The Python server is read from the source tree, so that tree must still be
// there when the benchmark runs.
const fs::path kSource = KAVRO_SOURCE_DIR;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Calls f n times and keeps the shortest time in seconds, the run least disturbed by other work.
template <class F>
double best_of(int n, F f) {
  double best = 1e9;
  for (int i = 0; i < n; ++i) {
    auto t0 = Clock::now();
    f();
    best = std::min(best, since(t0));
  }
  return best;
}

// base ends with a slash, so a file name can be added directly. ca is the path of the server's own
// certificate, which both clients get as their authority. Whoever holds this must end the child.
struct Server {
  process::Child child;
  std::string base, ca;
};

// The steps depend on each other: certificate and routes must be on disk before the server starts,
// and the address is known only once it has printed its port.
Server serve(const fs::path& dir, const fs::path& file) {
  fs::path cert = dir / "cert.pem", key = dir / "key.pem";
  // Clients connect by IP address, so the certificate needs that address as a subjectAltName for
  // the host check to pass. -nodes leaves the key without a passphrase, so no one has to type one.
  process::Command openssl("/usr/bin/openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                                "-nodes", "-keyout", key.string(), "-out", cert.string(), "-days", "2",
                                                "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
  openssl.in = openssl.out = openssl.err = process::Stdio::Null;
  (void)process::run(openssl);
  // Doubled braces are fmt's way to write one, giving {"/big.bin": [{"file": "...", "stream":
  // true}]}. The unnamed stream closes at the end of the statement, so the file is complete before
  // the server starts.
  std::ofstream(dir / "routes.json") << fmt::format(R"({{"/big.bin": [{{"file": "{}", "stream": true}}]}})", file.string());
  process::Command py("/usr/bin/python3", {(kSource / "tests/core/fixtures/https_stub.py").string(), cert.string(),
                                           key.string(), (dir / "routes.json").string(), (dir / "log").string()});
  py.in = process::Stdio::Null;
  py.out = process::Stdio::Pipe;
  auto child = process::Child::spawn(py);
  if (!child) std::abort();
  std::string port;
  // The first line the server prints is its port; the wait for it ends after 20 s.
  child->read_line(port, process::Clock::now() + std::chrono::seconds(20));
  return {std::move(*child), "https://127.0.0.1:" + port + "/", cert.string()};
}

// Makes the file, serves it, then lets our download and curl with sha256sum take turns for three
// rounds. The best time of each is compared.
void download(std::uint64_t mib, const fs::path& dir) {
  fs::path big = dir / "big.bin";
  // Shifting by 20 turns MiB into bytes: 1024 becomes 1,073,741,824.
  std::uint64_t size = mib << 20;
  {
    std::ofstream out(big, std::ios::binary);
    // A fixed seed gives the same bytes on every run, and random ones do not compress.
    std::mt19937_64 rng(7);
    // 131,072 words of 8 bytes make 1 MiB, so whole blocks add up to exactly the size named in the
    // table.
    std::vector<std::uint64_t> block(1 << 17);
    for (std::uint64_t done = 0; done < size; done += block.size() * 8) {
      for (auto& w : block) w = rng();
      out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size() * 8));
    }
  }
  // Worked out before the timing and used twice: as the digest the download must match, and to
  // check curl's copy.
  std::string digest = *models::sha256(big);
  Server s = serve(dir, big);
  models::Table table{{"whisper-ggml", "big.bin", size, "w", digest}};
  // The "w" here is the one in the table's row; it leads from the file to the server's address.
  models::Source source{{{"w", s.base}}, s.ca};

  double ours = 1e9, theirs = 1e9;
  for (int round = 0; round < 3; ++round) {
    // With the last round's copy gone, every round has to fetch the whole file. This happens
    // before the clock starts.
    fs::remove_all(dir / "models");
    auto t0 = Clock::now();
    models::Progress p;
    std::atomic<bool> cancel{false};
    auto failed = models::download(dir / "models", table, source, p, cancel);
    ours = std::min(ours, since(t0));
    if (failed) std::printf("download failed: %s\n", failed->c_str());

    fs::remove(dir / "curl.bin");
    t0 = Clock::now();
    process::Command curl("/usr/bin/curl", {"-s", "--cacert", s.ca, "-o", (dir / "curl.bin").string(), s.base + "big.bin"});
    curl.in = curl.out = curl.err = process::Stdio::Null;
    (void)process::run(curl);
    // curl and sha256sum run one after the other under one clock, since our download also fetches
    // and proves.
    process::Command sum("/usr/bin/sha256sum", {(dir / "curl.bin").string()});
    sum.in = sum.err = process::Stdio::Null;
    sum.out = process::Stdio::Pipe;
    auto summed = process::run(sum);
    theirs = std::min(theirs, since(t0));
    // sha256sum prints 64 hex digits and then the file name, so only the digits are compared.
    if (!summed || summed->out.substr(0, 64) != digest) std::printf("curl's copy differs\n");
  }
  std::printf("fetch + prove %llu MiB:      %.2f s; curl + sha256sum %.2f s = %.2fx (goal: within 1.3x)\n",
              (unsigned long long)mib, ours, theirs, ours / theirs);
  s.child.kill_and_wait();
  fs::remove(big);
  fs::remove(dir / "curl.bin");
  fs::remove_all(dir / "models");
}

void screen(const fs::path& dir) {
  ModelStore store = ModelStore::make(dir / "empty-models", false);
  // The state is set by hand, so the screen shows a download half a minute old without one
  // running.
  store.state = models::State::Downloading;
  store.started = Clock::now() - std::chrono::seconds(30);
  store.received = {{"whisper-ggml", 600'000'000}, {"speakers", 100'000'000}};
  ModelsData data;
  const int n = 2000;
  auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) {
    store.received["whisper-ggml"] += 1'000'000;  // every call shows new numbers
    ModelsPresenter::fill(&data, store);
  }
  // Seconds times 1000 over the number of calls: 0.5 s for 2,000 calls would be 0.25 ms each.
  std::printf("show_models while downloading: %.3f ms a call (goal: < 1 ms)\n", since(t0) * 1000 / n);
}

void open_add_sheet(const fs::path& dir) {
  bench::LibraryGen gen;
  gen.make(dir / "data", 10000);
  auto recordings = library::load(dir / "data");
  fs::path memos = dir / "memos";
  fs::create_directories(memos);
  sqlite3* db = nullptr;
  sqlite3_open((memos / "CloudRecordings.db").c_str(), &db);
  // All inserts share one transaction, closed by the commit below; otherwise SQLite would commit
  // each of the 2,000 rows separately.
  sqlite3_exec(db, "create table ZCLOUDRECORDING (ZPATH, ZDATE, ZDURATION); begin;", nullptr, nullptr, nullptr);
  for (int i = 0; i < 2000; ++i) {
    // For i = 13 this gives "20250214 000013.m4a". Days stop at 28 so that they exist in every
    // month, and the last six digits keep the names distinct.
    std::string name = fmt::format("2025{:02}{:02} {:06}.m4a", 1 + i % 12, 1 + i % 28, i);
    std::ofstream(memos / name) << "audio";
    // Dates lie 600 apart and lengths run from 30 to 329, so the rows differ from each other.
    sqlite3_exec(db, fmt::format("insert into ZCLOUDRECORDING values ('{}', {}, {});", name, 757382400 + i * 600, 30 + i % 300).c_str(),
                 nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::size_t offered = 0;
  // Both halves of opening are timed: finding the memos to offer and turning them into rows.
  // Loading the library and making the memos stay outside.
  double t = best_of(5, [&] {
    Sheet::Add add = add_sheet::offered(memos, recordings, moment::now());
    QVariantList rows = AddPresenter::rows(add, 2, 2026);
    // The product with 0 adds nothing to the count; it only makes use of the rows.
    offered = add.memos.size() + std::size_t(rows.size()) * 0;
  });
  std::printf("add sheet, 2000 memos, 10000 recordings: %.1f ms (%zu offered; goal: < 100 ms)\n", t * 1000, offered);
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform when the application object is made, so this has to come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  std::string tmpl = (fs::temp_directory_path() / "kavro-bench-models-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so it needs a buffer it may change, and
  // tmpl must live until the path is copied.
  fs::path dir = ::mkdtemp(tmpl.data());
  screen(dir);
  open_add_sheet(dir);
  download(mib, dir);
  fs::remove_all(dir);
}
