// Times one search_recordings call over a generated library of 10,000
// recordings (about 6,000 words of transcript each) beside `rg -i -c` over
// the same transcript files, in the same run.
//
//   bench_mcp_search [--recordings N] [--words N] [--runs N] [--keep DIR] [--only TEXT] [--replies DIR]
//
// Every round's reply must be the first's; --replies writes each query's
// to DIR/<query>.json, for comparing builds byte for byte.
#include <sys/resource.h>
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

#include <fmt/format.h>

#include "core/process.h"
#include "core/json.h"
#include "core/library_search.h"
#include "core/mcp_server.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The order matters: words_line cubes its draw, so entries near the front come up far more often
// than those at the end. The texts go unescaped into the JSON that make_library writes by hand, so
// an entry holding a double quote or a backslash would make those files invalid.
const std::vector<std::string> kWords = {
    "le", "la", "les", "de", "des", "et", "un", "une", "que", "qui", "dans", "pour", "pas", "sur", "avec", "est",
    "the", "and", "to", "of", "we", "you", "that", "is", "it", "for", "on", "this", "have", "with", "so", "but",
    "réunion", "équipe", "été", "prévisionnel", "dépenses", "décision", "étape", "présentation", "client", "projet",
    "meeting", "roadmap", "launch", "customer", "pricing", "contract", "hiring", "quarter", "revenue", "deadline",
    "design", "review", "feedback", "release", "planning", "marketing", "sales", "support", "engineering", "data",
    "okay", "yeah", "right", "think", "maybe", "actually", "really", "because", "about", "should", "would", "could",
    "Paris", "Lyon", "Portland", "Berlin", "Monday", "Tuesday", "janvier", "février", "mars", "avril", "mai",
    "Zoé", "Léo", "Chloé", "Hélène", "Mark", "Sarah", "Tom", "Anna", "Noël", "François", "Ærø", "naïve", "ﬁnal",
    "s'il", "c'est", "d'accord", "aujourd'hui", "peut-être", "là-bas", "déjà", "très", "après", "où", "ça", "voilà",
    "report", "support", "transport", "import", "export", "sport", "passport", "budgétaire", "budgets", "budget",
    "plan", "plans", "planned", "explanation", "travail", "objectif", "résultat", "problème", "solution", "idée",
};

std::string words_line(std::mt19937_64& rng, int n) {
  // A skewed draw: common words come up far more often.
  std::string out;
  for (int i = 0; i < n; ++i) {
    double u = std::uniform_real_distribution<double>(0, 1)(rng);
    // Cubing u pulls the index towards 0. With the 130 entries here, u = 0.5 gives 0.125 * 130 =
    // 16.25, index 16 ("the"), so about half the draws fall among the first 16 words.
    std::size_t k = static_cast<std::size_t>(u * u * u * static_cast<double>(kWords.size()));
    if (i) out += ' ';
    // The clamp keeps the index inside the list should rounding bring the product up to the list's
    // size.
    out += kWords[std::min(k, kWords.size() - 1)];
  }
  return out;
}

void write_file(const fs::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}

// Writes one folder per recording, each with the same five files. All texts come from one
// generator, so adding, dropping or reordering a draw changes every text after it.
void make_library(const fs::path& data, int recordings, int words) {
  // The fixed seed gives the same library for the same counts, which replies compared between
  // builds rely on.
  std::mt19937_64 rng(42);
  for (int r = 0; r < recordings; ++r) {
    // Dates advance a day per recording, with 28-day months so that each date exists. r = 400
    // gives day 9, month 3, year 2021, hence the id 20210309-000400; the suffix is r, not a time
    // of day, and keeps ids unique when dates are.
    int day = r % 28 + 1, month = (r / 28) % 12 + 1, year = 2020 + r / (28 * 12);
    std::string id = fmt::format("{:04}{:02}{:02}-{:06}", year, month, day, r);
    fs::path dir = data / id;
    fs::create_directories(dir);
    write_file(dir / "meta.json",
               fmt::format("{{\n \"title\": \"{}\",\n \"recorded_at\": \"{:04}-{:02}-{:02}T10:00:00+01:00\",\n"
                           " \"duration\": {},\n \"status\": \"done\",\n \"kind\": \"conversation\",\n"
                           " \"source\": \"mic\",\n \"step\": 9,\n \"progress\": 1.0,\n"
                           " \"source_path\": \"/home/user/recordings/{}.m4a\"\n}}",
                           words_line(rng, 4), year, month, day, 1800 + r % 3000, id));
    write_file(dir / "calendar.json",
               fmt::format(R"({{"id":"evt-{}","title":"{}","attendees":[{{"name":"Zoé Martin","email":"zoe@example.fr"}},{{"name":"","email":"tom@example.com"}}]}})",
                           r, words_line(rng, 3)));
    write_file(dir / "speakers.json",
               R"({"SPEAKER_00":{"name":"Zoé Martin","confidence":"high"},"SPEAKER_01":{"name":"Tom","confidence":"low"}})");
    std::string summary = "# Synthèse\n\n## Points clés\n\n";
    for (int i = 0; i < 12; ++i) summary += "- " + words_line(rng, 25) + "\n";
    write_file(dir / "synthese.md", summary);
    std::string transcript = "# Transcription\n\n";
    int written = 0, t = 0;
    // Whole lines of 10 to 29 words are added until the count is reached, so a transcript may run
    // over by up to 28 words.
    while (written < words) {
      if (written % 300 == 0) transcript += (written / 300) % 2 ? "\n**Tom**\n" : "\n**Zoé Martin**\n";
      int n = 10 + static_cast<int>(rng() % 20);
      // Minutes are not carried into hours: t = 3725 is written as [62:05].
      transcript += fmt::format("[{:02}:{:02}] {}\n", t / 60, t % 60, words_line(rng, n));
      t += 3 + static_cast<int>(rng() % 10);
      written += n;
    }
    write_file(dir / "transcript.md", transcript);
  }
}

// Wall time in ms of one run of args[0] with the remaining entries as its arguments, process start
// included. Its output is discarded, so printing costs little; if it can't be run the whole
// benchmark stops, since there is nothing to compare with.
double run_rg(const std::vector<std::string>& args) {
  process::Command cmd(args[0], {args.begin() + 1, args.end()});
  cmd.out = process::Stdio::Null;
  auto t0 = Clock::now();
  if (!process::run(cmd)) {
    std::fprintf(stderr, "cannot start %s\n", args[0].c_str());
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// CPU time (user and system, ms) of this process or of its waited-for
// children.
double cpu_ms(int who) {
  rusage ru{};
  // These are running totals, so callers subtract two readings. RUSAGE_SELF adds up all threads,
  // and the result can therefore exceed the wall time.
  getrusage(who, &ru);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(ru.ru_utime) + ms(ru.ru_stime);
}

// Takes a copy because sorting would lose the order of the rounds. Needs at least one value; an
// even count yields the upper of the two middle ones.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// "min/median/max" of the rounds.
std::string spread(const std::vector<double>& v, const char* format) {
  auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  // The format arrives as a parameter, so fmt can't check it at compile time and needs
  // fmt::runtime.
  return fmt::format(fmt::runtime(format), *lo) + "/" + fmt::format(fmt::runtime(format), median(v)) + "/" +
         fmt::format(fmt::runtime(format), *hi);
}

}  // namespace

int main(int argc, char** argv) {
  int recordings = 10000, words = 6000, runs = 7;
  std::string keep, only, replies;
  // Options come in name and value pairs; an unknown pair is skipped, as is a last name without a
  // value.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--recordings") recordings = std::atoi(argv[i + 1]);
    if (a == "--words") words = std::atoi(argv[i + 1]);
    if (a == "--runs") runs = std::atoi(argv[i + 1]);
    if (a == "--keep") keep = argv[i + 1];
    if (a == "--only") only = argv[i + 1];
    if (a == "--replies") replies = argv[i + 1];
  }
  fs::path home = keep.empty() ? fs::temp_directory_path() / fmt::format("kavro-bench-{}", getpid()) : fs::path(keep);
  fs::path data = home / "data";
  // The marker is written after everything else, so a kept folder whose generation was interrupted
  // is made again. It holds no counts: a finished folder is reused whatever --recordings and
  // --words say.
  if (!fs::exists(data / "done")) {
    std::fprintf(stderr, "making %d recordings of %d words in %s\n", recordings, words, data.c_str());
    make_library(data, recordings, words);
    if (!keep.empty()) write_file(data / "done", "");
  }
  // Names the parent of data, and is set before the first search runs.
  setenv("KAVRO_HOME", home.c_str(), 1);

  std::uintmax_t bytes = 0;
  for (auto& e : fs::recursive_directory_iterator(data))
    if (e.path().filename() == "transcript.md") bytes += e.file_size();

  const char* rg = "/usr/bin/rg";
  struct Query {
    std::string mcp;
    std::vector<std::string> rg_patterns;
  };
  // The words of the query become separate -e patterns, so rg looks for lines with any of them in
  // a single pass.
  std::vector<Query> queries = {{"budget", {"budget"}}, {"Zoé planning roadmap", {"zoé", "planning", "roadmap"}}};
  for (const auto& q : queries) {
    if (!only.empty() && q.mcp != only) continue;
    std::string request = Json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"},
                               {"params", {{"name", "search_recordings"}, {"arguments", {{"query", q.mcp}}}}}}
                              .dump();
    std::vector<std::string> rg_args = {rg, "-i", "-c", "--glob", "transcript.md"};
    for (const auto& p : q.rg_patterns) {
      rg_args.push_back("-e");
      rg_args.push_back(p);
    }
    rg_args.push_back(data.string());

    std::vector<double> mcp_ms, rg_ms, mcp_cpu, rg_cpu, ratio;
    std::string first_reply;
    // One extra round goes first and is checked but not measured: 7 runs make 8 rounds. Running
    // both searches within each round exposes them to much the same machine load.
    for (int r = 0; r < runs + 1; ++r) {
      auto t0 = Clock::now();
      double c0 = cpu_ms(RUSAGE_SELF);
      auto reply = mcp_server::answer_line(request);
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      double cpu = cpu_ms(RUSAGE_SELF) - c0;
      // Turned into text after both readings, so this dump isn't timed. A missing reply counts as
      // empty text.
      std::string text = reply ? reply->dump() : std::string();
      if (r == 0) {
        first_reply = text;
        // The folder must already exist, as write_file creates none.
        if (!replies.empty()) write_file(fs::path(replies) / (q.mcp + ".json"), text);
      } else if (text != first_reply) {
        std::fprintf(stderr, "round %d's reply differs from the first\n", r);
        return 1;
      }
      // Children count only once waited for, and rg alone runs between the two readings, so the
      // difference is its own CPU time.
      double g0 = cpu_ms(RUSAGE_CHILDREN);
      double rms = run_rg(rg_args);
      double gcpu = cpu_ms(RUSAGE_CHILDREN) - g0;
      if (r == 0) continue;  // warm-up
      mcp_ms.push_back(ms);
      rg_ms.push_back(rms);
      mcp_cpu.push_back(cpu);
      rg_cpu.push_back(gcpu);
      ratio.push_back(ms / rms);
    }
    double mc = median(mcp_cpu), gc = median(rg_cpu);
    // Each round's ratio is of the two searches run side by side; the
    // worst (the last figure) is the goal's.
    std::printf("query %-24s search_recordings %s ms   rg -i -c %s ms   ratio %s (goal: worst <= 0.6 quiet, "
                "<= 0.75 loaded)   cpu %.1f ms / %.1f ms = %.2f   "
                "[%d recordings, %.0f MB of transcripts, reply %zu bytes, min/median/max of %d]\n",
                ("\"" + q.mcp + "\"").c_str(), spread(mcp_ms, "{:.1f}").c_str(), spread(rg_ms, "{:.1f}").c_str(),
                spread(ratio, "{:.2f}").c_str(), mc, gc, mc / gc, recordings, static_cast<double>(bytes) / 1e6,
                first_reply.size(), runs);
  }
  if (keep.empty()) fs::remove_all(home);
  return 0;
}
