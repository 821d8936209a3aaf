// kavro-import run as a program.
#include <gtest/gtest.h>

#include "core/process.h"
#include "core/json.h"
#include "core/meta.h"
#include "tests/core/wispr_fixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Runs the built program with its home, library, temporary and working folders all inside one
// temporary folder, so that a test can fill the Wispr folder, run an import and check what
// appeared on disk.
class ImportTool : public ::testing::Test {
 protected:
  process::Output run(std::vector<std::string> args, bool with_home = true) {
    process::Command c(KAVRO_BINARY_DIR "/bin/kavro-import", std::move(args));
    // In a POSIX zone string the sign counts westward, so XXX-1 is one hour ahead of UTC. That is
    // why a meeting stored as 09:00 +0000 gets the id 20250312-100000 in the tests below.
    c.set = {{"HOME", home.string()},
             {"TZ", "XXX-1"},
             {"TMPDIR", (dir / "tmp").string()},
             // No secret store on this bus: the key lookup finds nothing.
             {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir / "no-bus").string()}};
    // A key inherited from the environment would let the Pocket test get past its missing key.
    c.unset = {"KAVRO_POCKET_KEY", "DISPLAY"};
    if (with_home) {
      c.set.push_back({"KAVRO_HOME", (dir / "kavro").string()});
    } else {
      c.unset.push_back("KAVRO_HOME");
    }
    c.cwd = (dir / "cwd").string();
    c.in = process::Stdio::Null;
    c.out = process::Stdio::Pipe;
    c.err = process::Stdio::Pipe;
    auto out = process::run(c, {}, 60s);
    EXPECT_TRUE(out);
    return *out;
  }
  void SetUp() override {
    fs::create_directories(dir / "tmp");
    fs::create_directories(dir / "cwd");
    fs::create_directories(wispr);
  }
  // Makes a database with count meetings, one minute apart from 09:00 UTC, then an audio file for
  // each, last changed age ago. The minute is a 0 followed by the index, so count must not go
  // above 10: an eleventh row would read 09:010.
  void meetings(int count, std::chrono::seconds age = 1h) {
    std::vector<wispr_fixture::Row> rows;
    for (int i = 0; i < count; ++i) {
      std::string id = "meeting" + std::to_string(i);
      rows.push_back({id, "'M" + std::to_string(i) + "', '2025-03-12 09:0" + std::to_string(i) +
                              ":00 +0000', 1000, null, null, null"});
    }
    wispr_fixture::database(wispr, rows);
    for (int i = 0; i < count; ++i)
      wispr_fixture::audio(wispr, "meeting" + std::to_string(i), std::chrono::system_clock::now() - age);
  }
  // Must stay the first member, since home and wispr are built from it in this order.
  TempDir dir;
  fs::path home = dir / "home";
  fs::path wispr = home / "Library/Application Support/Wispr Flow";
};

}  // namespace

TEST_F(ImportTool, CommandLineErrorsEndWithStatusTwo) {
  // These are no source at all, a source in the wrong case, one word too many, two unknown
  // options, and a value given to a flag that takes none. Usage errors end with 2, while failures
  // of the import itself end with 1.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"Wispr"}, {"wispr", "extra"}, {"--verbose", "wispr"}, {"-x", "wispr"}, {"--json=yes", "wispr"}}) {
    auto out = run(args);
    EXPECT_EQ(out.status.code, 2) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(out.out, "");
    EXPECT_NE(out.err.find("error: "), std::string::npos);
  }
  EXPECT_NE(run({"Wispr"}).err.find("[possible values: wispr, pocket]"), std::string::npos);
  auto help = run({"--help"});
  EXPECT_EQ(help.status.code, 0);
  EXPECT_NE(help.out.find("Bring recordings made with another notetaker into the library"), std::string::npos);
  EXPECT_NE(help.out.find("List what would be imported, without copying anything"), std::string::npos);
  EXPECT_NE(help.out.find("Print the ids put in line and the report as JSON, for the app"), std::string::npos);
  // Asking for help wins over the invalid source beside it.
  EXPECT_EQ(run({"-h", "nonsense"}).status.code, 0);
}

TEST_F(ImportTool, ThreeImportsThenNothingNew) {
  meetings(3);
  auto out = run({"wispr"});
  EXPECT_EQ(out.status.code, 0) << out.err;
  EXPECT_EQ(out.out,
            "imported M0 as 20250312-100000\nimported M1 as 20250312-100100\nimported M2 as 20250312-100200\n"
            "\n3 in line: the app processes them, or `kavro --id <id> <audio>` for each.\n");
  EXPECT_EQ(out.err, "");
  // Importing only puts a recording in line; it is marked waiting until the app processes it.
  EXPECT_EQ(meta::read(dir / "kavro/data/20250312-100000")["status"], "waiting");
  // The run must leave nothing behind in its TMPDIR.
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));

  // The source is unchanged, so the second run has to recognise all three meetings as already
  // imported. In JSON both lists are still present, only empty.
  auto again = run({"wispr"});
  EXPECT_EQ(again.status.code, 0);
  EXPECT_EQ(again.out, "Nothing new.\n");
  auto json = run({"--json", "wispr"});
  EXPECT_EQ(json.status.code, 0);
  EXPECT_EQ(json.out, "{\"imported\":[],\"report\":[]}\n");
}

TEST_F(ImportTool, JsonAnswerForTheApp) {
  meetings(1);
  auto out = run({"--json", "wispr"});
  EXPECT_EQ(out.status.code, 0) << out.err;
  EXPECT_EQ(out.out, "{\"imported\":[\"20250312-100000\"],\"report\":[\"imported M0 as 20250312-100000\"]}\n");
}

TEST_F(ImportTool, ABadRowIsLeftOutAndTheRunStillSucceeds) {
  // The first row has a null id, so it cannot be read as a meeting; the second is sound and has to
  // be imported all the same.
  wispr_fixture::database(wispr, {{"sql:null", "'No id', '2025-03-12 09:00:00 +0000', 1000, null, null, null"},
                                  {"meeting1", "'M1', '2025-03-12 09:01:00 +0000', 1000, null, null, null"}});
  wispr_fixture::audio(wispr, "meeting1", std::chrono::system_clock::now() - 1h);
  auto out = run({"--json", "wispr"});
  EXPECT_EQ(out.status.code, 0) << out.err;
  EXPECT_EQ(out.err, "");
  // The bad row shows up twice: as a line of the report, and under left_out with its name and
  // cause. That key is absent from the answers of runs that left nothing out.
  EXPECT_EQ(out.out,
            R"x({"imported":["20250312-100100"],"report":["No id: not imported (Invalid column type Null at index: 0, )x"
            R"x(name: id)","imported M1 as 20250312-100100"],"left_out":[{"id":null,"name":"No id","cause":"Invalid )x"
            R"x(column type Null at index: 0, name: id"}]})x"
            "\n");
  // M1 is in the library by now and goes unmentioned, but the bad row is reported on each run, and
  // so "Nothing new." is not printed.
  auto again = run({"wispr"});
  EXPECT_EQ(again.status.code, 0);
  EXPECT_EQ(again.out, "No id: not imported (Invalid column type Null at index: 0, name: id)\n");
}

TEST_F(ImportTool, DryRunAndLinesForLater) {
  meetings(2);
  // The option is accepted after the source as well as before it. Times are shown in local time,
  // so 09:00 UTC reads 10:00.
  auto dry = run({"wispr", "--dry-run"});
  EXPECT_EQ(dry.status.code, 0);
  EXPECT_EQ(dry.out, "would import M0 (2025-03-12 10:00)\nwould import M1 (2025-03-12 10:01)\n");
  auto dry_json = run({"wispr", "--dry-run", "--json"});
  EXPECT_EQ(dry_json.out,
            "{\"imported\":[],\"report\":[\"would import M0 (2025-03-12 10:00)\",\"would import M1 (2025-03-12 10:01)\"]}\n");
  // A dry run must not even create the library folder. This also leaves both meetings new for the
  // run below.
  EXPECT_FALSE(fs::exists(dir / "kavro/data"));

  for (int i = 0; i < 2; ++i)  // changed 10 s ago: still being written
    wispr_fixture::audio(wispr, "meeting" + std::to_string(i), std::chrono::system_clock::now() - 10s);
  // Both recordings are put off, not failed: the status stays 0 and each gets a line saying so.
  auto later = run({"wispr"});
  EXPECT_EQ(later.status.code, 0);
  EXPECT_EQ(later.out, "M0: still being written, next time\nM1: still being written, next time\n");
}

// Without KAVRO_HOME the library is the data folder of the working folder. The meeting gets its
// own folder there, and its audio lies under imports/wispr, named by the new id and the old one.
TEST_F(ImportTool, LibraryIsDataInTheWorkingFolderWithoutKavroHome) {
  meetings(1);
  auto out = run({"wispr"}, false);
  EXPECT_EQ(out.status.code, 0) << out.err;
  EXPECT_TRUE(fs::exists(dir / "cwd/data/20250312-100000/meta.json"));
  EXPECT_TRUE(fs::exists(dir / "cwd/data/imports/wispr/20250312-100000-meeting0.ogg"));
}

TEST_F(ImportTool, FailuresGoToTheErrorStreamOnly) {
  // With the Wispr folder gone the import cannot start. The message is the same with and without
  // --json, and standard output stays empty instead of carrying an empty answer.
  fs::remove_all(wispr);
  for (bool json : {false, true}) {
    auto out = run(json ? std::vector<std::string>{"wispr", "--json"} : std::vector<std::string>{"wispr"});
    EXPECT_EQ(out.status.code, 1);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.err, "Wispr is not on this computer (" + wispr.string() + "): No such file or directory\n");
  }
}

TEST_F(ImportTool, PocketWithoutAKeyFailsBeforeAnyRequest) {
  // Even a dry run needs the key. The variable is unset and the bus address points to a socket
  // that does not exist, so neither place can supply one.
  auto out = run({"pocket", "--dry-run"});
  EXPECT_EQ(out.status.code, 1);
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(out.err,
            "No Pocket API key. Make one in Pocket (Settings \xE2\x80\xBA Developer \xE2\x80\xBA API Keys), then either\n"
            "  secret-tool store --label='kavro Pocket API key' service kavro-pocket account pocket\n"
            "or set KAVRO_POCKET_KEY.\n");
}
