// kavro-mcp run as a real program over a small library in a temporary folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Starts the built server program as a child process, sends it JSON-RPC messages on standard
// input, one per line, and compares the lines it writes back. The fixture lays out a small library
// before each test and points the program at it through KAVRO_HOME. Batch tests pass all their
// input to run() and pick replies by position, so a message that gets no reply shifts the indexes
// after it. Tests about timing, memory or files added during a session talk to a live child
// instead, writing and reading in turn.
constexpr const char* kProgram = KAVRO_BINARY_DIR "/bin/kavro-mcp";

// googletest builds a new fixture object for each test, so a test may change files or links under
// dir without affecting the others.
class McpServer : public ::testing::Test {
 protected:
  // The expected strings in the tests repeat these titles, dates and body lines, so a change here
  // has to be made there too. The library is home/data; home/outside lies beside it.
  void SetUp() override {
    // Processed, in French, linked to a calendar event.
    spit(dir / "home/data/20260131-101500/meta.json",
                   R"({"title":"Réunion budget","recorded_at":"2026-01-31T10:15:00+01:00","duration":2520,)"
                   R"("status":"done","kind":"conversation","source":"mic"})");
    // The second attendee has an empty name, so the card is expected to show the email in its
    // place. The event title differs from the recording's title, which lets the tests tell the two
    // apart.
    spit(dir / "home/data/20260131-101500/calendar.json",
                   R"({"title":"Point hebdo","attendees":[{"name":"Zoé Martin","email":"zoe@x.fr"},{"name":"","email":"leo@x.fr"}]})");
    // A null name must be dropped, leaving one speaker on the card.
    spit(dir / "home/data/20260131-101500/speakers.json",
                   R"({"SPEAKER_00":{"name":"Zoé Martin"},"SPEAKER_01":{"name":null}})");
    spit(dir / "home/data/20260131-101500/synthese.md",
                   "# Synthèse\n\nLe budget de l'été est validé par Zoé.\n");
    spit(dir / "home/data/20260131-101500/transcript.md",
                   "# Transcription\n\n**Zoé Martin**\n[00:12] On reprend le BUDGET prévisionnel.\n"
                   "[01:05] Les dépenses de l'été restent stables.\n");
    // Waiting, with a NaN in its meta.json.
    spit(dir / "home/data/20260201-090000/meta.json",
                   R"({"title":"Memo","recorded_at":"2026-02-01T09:00:00+01:00","duration":NaN,"status":"waiting","kind":"memo"})");
    // Search finds this text although the recording is still waiting, whereas get_recording
    // answers that it is not processed yet.
    spit(dir / "home/data/20260201-090000/synthese.md", "budget secret draft\n");
    // Not recordings.
    spit(dir / "home/data/imports/pocket/x.json", "{}");
    spit(dir / "home/data/.queue.lock", "123");
    // Looks like a finished recording, so its text in a reply would show that something outside
    // home/data was read.
    spit(dir / "home/outside/meta.json", R"({"status":"done"})");
    spit(dir / "home/outside/synthese.md", "outside the library");
  }

  // With clear_env the child gets just the variables set here, so the settings of whoever runs the
  // tests can't change the result. The error output is piped as well because run() checks that it
  // is empty.
  process::Command command() const {
    process::Command c(kProgram);
    c.clear_env = true;
    c.set = {{"KAVRO_HOME", (dir / "home").string()}, {"PATH", "/usr/bin:/bin"}};
    c.in = process::Stdio::Pipe;
    c.out = process::Stdio::Pipe;
    c.err = process::Stdio::Pipe;
    return c;
  }

  // Runs the server over the given input and gives its output lines.
  std::vector<std::string> run(const std::string& input, process::Output* full = nullptr) {
    auto out = process::run(command(), input, std::chrono::seconds(30));
    // EXPECT and a plain return, because googletest's fatal assertions work only in functions that
    // return void.
    EXPECT_TRUE(out.has_value());
    if (!out) return {};
    // Required of every batch, failing calls included: errors belong in the replies, not in the
    // exit code or the error output.
    EXPECT_EQ(out->status.code, 0);
    EXPECT_EQ(out->err, "");
    if (full) *full = *out;
    std::vector<std::string> lines;
    std::size_t i = 0;
    // "a\nb\n" gives a and b. A tail without a line feed fails the check and is dropped; the break
    // matters, since npos + 1 wraps to 0 and the loop would start over.
    while (i < out->out.size()) {
      std::size_t nl = out->out.find('\n', i);
      EXPECT_NE(nl, std::string::npos) << "every reply ends with a line feed";
      if (nl == std::string::npos) break;
      lines.push_back(out->out.substr(i, nl - i));
      i = nl + 1;
    }
    return lines;
  }

  // dump() without an indent keeps the message on one line and escapes line feeds inside strings,
  // so one call is one line of input whatever the arguments hold. The id is Json so that numbers
  // and strings can both be sent.
  static std::string call(const Json& id, const std::string& tool, const Json& args) {
    Json m = {{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"}, {"params", {{"name", tool}, {"arguments", args}}}};
    return m.dump() + "\n";
  }

  // The tool result's text and error flag of one reply line.
  static std::pair<std::string, bool> tool_text(const std::string& line) {
    // at() throws on a missing key, so a JSON-RPC error, which has no result, fails the test here.
    // A failed tool call does have a result, with isError set to true.
    Json r = Json::parse(line);
    const Json& res = r.at("result");
    return {res.at("content").at(0).at("text").get<std::string>(), res.at("isError").get<bool>()};
  }

  // Two equal snapshots mean that no path under home was added, removed or rewritten. Directories
  // count with size 0 but keep their own time, which changes when an entry is created in them,
  // even one deleted again.
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> snapshot() const {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    for (auto& e : fs::recursive_directory_iterator(dir / "home"))
      files[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
    return files;
  }

  TempDir dir;
};

TEST_F(McpServer, HandshakeAndToolListAsClientsSeeThem) {
  // Six messages but four replies: the two without an id are notifications in JSON-RPC and get no
  // answer. The replies to ids 0 to 3 therefore sit at indexes 0 to 3.
  auto lines = run(
      R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"claude-code","version":"2.0"}}})"
      "\n"
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
      "\n"
      R"({"jsonrpc":"2.0","id":1,"method":"tools/list","params":{}})"
      "\n"
      R"({"jsonrpc":"2.0","id":2,"method":"ping"})"
      "\n"
      R"({"jsonrpc":"2.0","method":"ping"})"
      "\n"
      R"({"jsonrpc":"2.0","id":3,"method":"initialize","params":{"protocolVersion":7}})"
      "\n");
  ASSERT_EQ(lines.size(), 4u);
  // Compared as raw text, so the order of the keys and the wording of the instructions are part of
  // the expectation.
  EXPECT_EQ(lines[0],
            R"({"jsonrpc":"2.0","id":0,"result":{"protocolVersion":"2025-06-18","capabilities":{"tools":{}},)"
            R"("serverInfo":{"name":"kavro","version":"0.1.0"},"instructions":"kavro holds the user's recorded )"
            R"(meetings and voice memos, transcribed on their computer. Find a recording with search_recordings (a few )"
            R"(keywords: a person, a company, a topic) or list_recordings (by date), then read it with )"
            R"(get_recording: the summary first, the transcript when you need the exact words. Transcripts and )"
            R"(summaries are in the language that was spoken."}})");
  // In these raw strings \n is a backslash and an n, as the JSON text carries it, not a line
  // break.
  EXPECT_EQ(lines[1],
            R"({"jsonrpc":"2.0","id":1,"result":{"tools":[{"name":"list_recordings","description":"Recordings, )"
            R"(newest first: id, title, date, length, calendar event, attendees and named speakers.\nafter and )"
            R"(before are dates (YYYY-MM-DD), both included.","inputSchema":{"type":"object","properties":)"
            R"({"after":{"type":["string","null"],"description":"Only recordings from this date (YYYY-MM-DD), )"
            R"(included"},"before":{"type":["string","null"],"description":"Only recordings up to this date )"
            R"((YYYY-MM-DD), included"},"limit":{"type":"integer","default":50}}},"annotations":)"
            R"({"readOnlyHint":true}},{"name":"search_recordings","description":"Recordings that mention these )"
            R"(words, in their title, calendar event, people, summary or transcript.\nUse a few keywords, not a )"
            R"(sentence; accents and case don't matter. Each result has excerpts with [mm:ss] times.\nafter and )"
            R"(before are dates (YYYY-MM-DD), both included.","inputSchema":{"type":"object","properties":)"
            R"({"query":{"type":"string"},"after":{"type":["string","null"],"description":"Only recordings from )"
            R"(this date (YYYY-MM-DD), included"},"before":{"type":["string","null"],"description":"Only )"
            R"(recordings up to this date (YYYY-MM-DD), included"},"limit":{"type":"integer","default":10}},)"
            R"("required":["query"]},"annotations":{"readOnlyHint":true}},{"name":"get_recording",)"
            R"("description":"A recording's summary (key points, decisions, actions), its full transcript with )"
            R"(speakers and [mm:ss] times, or both.","inputSchema":{"type":"object","properties":{"id":{"type":)"
            R"("string"},"part":{"type":"string","enum":["summary","transcript","all"],"default":"summary"}},)"
            R"("required":["id"]},"annotations":{"readOnlyHint":true}}]}})");
  EXPECT_EQ(lines[2], R"({"jsonrpc":"2.0","id":2,"result":{}})");
  // A protocolVersion of the wrong type is neither echoed nor refused; the reply names 2025-06-18.
  EXPECT_EQ(Json::parse(lines[3])["result"]["protocolVersion"], "2025-06-18");
}

TEST_F(McpServer, ListingCardsAndDates) {
  auto before = snapshot();
  // From plain to odd: no arguments, a limit, a single day with a negative limit, a date in
  // another form, a limit of 2^64 - 1, a float with a null date, and values of the wrong type.
  auto lines = run(call(1, "list_recordings", Json::object()) + call(2, "list_recordings", {{"limit", 1}}) +
                   call(3, "list_recordings", {{"after", "2026-01-31"}, {"before", "2026-01-31"}, {"limit", -1}}) +
                   call(4, "list_recordings", {{"after", "31/01/2026"}}) +
                   call(5, "list_recordings", {{"limit", 18446744073709551615ULL}}) +
                   call(6, "list_recordings", {{"limit", 5.0}, {"after", nullptr}}) +
                   call(7, "list_recordings", {{"limit", "1"}, {"before", 20260131}}));
  ASSERT_EQ(lines.size(), 7u);
  auto [all, all_err] = tool_text(lines[0]);
  EXPECT_FALSE(all_err);
  Json cards = Json::parse(all);
  ASSERT_EQ(cards.size(), 2u);
  // minutes is null because the duration is NaN, which is not valid JSON, yet the rest of that
  // file is still read. source is null because the file has none, while missing lists come out as
  // [] and not null.
  EXPECT_EQ(cards[0].dump(),
            R"({"id":"20260201-090000","title":"Memo","recorded_at":"2026-02-01T09:00:00+01:00","minutes":null,)"
            R"("status":"waiting","kind":"memo","source":null,"calendar_event":null,"attendees":[],"speakers":[]})");
  // 2520 seconds / 60 = 42 minutes.
  EXPECT_EQ(cards[1].dump(),
            R"({"id":"20260131-101500","title":"Réunion budget","recorded_at":"2026-01-31T10:15:00+01:00",)"
            R"("minutes":42,"status":"done","kind":"conversation","source":"mic","calendar_event":"Point hebdo",)"
            R"("attendees":["Zoé Martin","leo@x.fr"],"speakers":["Zoé Martin"]})");
  // Indented form: two spaces per level.
  EXPECT_EQ(all.substr(0, 30), "[\n  {\n    \"id\": \"20260201-0900");

  EXPECT_EQ(Json::parse(tool_text(lines[1]).first).size(), 1u);
  Json day = Json::parse(tool_text(lines[2]).first);
  // Both bounds name the same day and both are included, so the recording made at 10:15 that day
  // stays in. The limit of -1 does not empty the list.
  ASSERT_EQ(day.size(), 1u);
  EXPECT_EQ(day[0]["id"], "20260131-101500");
  // A string that is not a date is refused and quoted back, unlike the values of the wrong type in
  // the last call, which are ignored.
  EXPECT_EQ(tool_text(lines[3]), std::make_pair(std::string("after is a date as YYYY-MM-DD, not \"31/01/2026\"."), true));
  // The largest unsigned 64-bit value must not turn into a small limit when it is converted.
  EXPECT_EQ(Json::parse(tool_text(lines[4]).first).size(), 2u);
  EXPECT_EQ(Json::parse(tool_text(lines[5]).first).size(), 2u);
  // Had "1" been read as a limit, one card would come back; had 20260131 been read as a date, the
  // February card would be gone.
  EXPECT_EQ(Json::parse(tool_text(lines[6]).first).size(), 2u);  // mistyped arguments count as absent
  EXPECT_EQ(snapshot(), before);
}

TEST_F(McpServer, SearchIgnoresAccentsAndCase) {
  auto lines = run(call("s", "search_recordings", {{"query", "ete BUDGET"}}) +
                   call("t", "search_recordings", {{"query", "zoe"}, {"before", "2026-01-30"}}) +
                   call("u", "search_recordings", {{"limit", 3}}) +
                   call("v", "search_recordings", {{"query", "budget"}, {"limit", 0}}));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Json::parse(lines[0])["id"], "s");
  auto [text, is_error] = tool_text(lines[0]);
  ASSERT_FALSE(is_error) << text;
  Json hits = Json::parse(text);
  // The January recording matches both words and comes ahead of the newer one, which matches
  // budget alone, so the order here is not simply newest first.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0]["id"], "20260131-101500");
  // The matched words come back in lower case: BUDGET in the query is budget here.
  EXPECT_EQ(hits[0]["matched"], Json::parse(R"(["ete","budget"])"));
  // Whole lines, the summary's first and then the transcript's with their times. The query's ete
  // finds été; headings and the speaker's line hold neither word and are left out.
  EXPECT_EQ(hits[0]["excerpts"], Json::parse(R"(["Le budget de l'été est validé par Zoé.",)"
                                             R"("[00:12] On reprend le BUDGET prévisionnel.",)"
                                             R"("[01:05] Les dépenses de l'été restent stables."])"));
  EXPECT_EQ(hits[1]["id"], "20260201-090000");
  EXPECT_EQ(hits[1]["matched"], Json::parse(R"(["budget"])"));
  // The recording that mentions Zoé is from 31 January, a day after the bound. Finding nothing is
  // an empty array, not an error.
  EXPECT_EQ(tool_text(lines[1]), std::make_pair(std::string("[]"), false));
  EXPECT_EQ(tool_text(lines[2]), std::make_pair(std::string("query is required: a few keywords."), true));
  // Zero is taken literally: budget has two hits, and none is returned.
  EXPECT_EQ(tool_text(lines[3]), std::make_pair(std::string("[]"), false));
}

TEST_F(McpServer, ReadingRecordings) {
  auto lines = run(call(1, "get_recording", {{"id", "20260131-101500"}, {"part", "all"}}) +
                   call(2, "get_recording", {{"id", "20260131-101500"}, {"part", 3}}) +
                   call(3, "get_recording", {{"id", "20260201-090000"}, {"part", "transcript"}}) +
                   call(4, "get_recording", {{"id", "20260131-101500"}, {"part", "Summary"}}) +
                   call(5, "get_recording", {{"id", 20260131}}));
  ASSERT_EQ(lines.size(), 5u);
  const std::string head = "<!-- Réunion budget · 2026-01-31T10:15:00+01:00 · 42 min · event: Point hebdo -->";
  // The summary file ends with its own line feed and two more separate it from the transcript,
  // which makes three in a row.
  EXPECT_EQ(tool_text(lines[0]).first,
            head + "\n\n# Synthèse\n\nLe budget de l'été est validé par Zoé.\n\n\n# Transcription\n\n"
                   "**Zoé Martin**\n[00:12] On reprend le BUDGET prévisionnel.\n"
                   "[01:05] Les dépenses de l'été restent stables.\n");
  // A part that is not a string counts as absent, and the default is the summary.
  EXPECT_EQ(tool_text(lines[1]).first, head + "\n\n# Synthèse\n\nLe budget de l'été est validé par Zoé.\n");
  // The recording exists, so this is an explanation and not an error.
  EXPECT_EQ(tool_text(lines[2]),
            std::make_pair(std::string("Memo · 2026-02-01T09:00:00+01:00\n\nNot processed yet (status: waiting): "
                                       "there is no transcript or summary to read."),
                           false));
  // The case of the letters counts, and an unknown string is refused instead of falling back to
  // the default.
  EXPECT_EQ(tool_text(lines[3]),
            std::make_pair(std::string("part is summary, transcript or all, not \"Summary\"."), true));
  // A numeric id is not converted to a string; it is handled as a missing one.
  EXPECT_EQ(tool_text(lines[4]),
            std::make_pair(std::string("id is required: list_recordings or search_recordings give the ids."), true));
}

TEST_F(McpServer, ALinkOutOfTheLibraryIsNotFollowed) {
  const fs::path r = dir / "home/data/20260131-101500";
  fs::remove(r / "transcript.md");
  // The link takes the name the server looks for and its target exists, so an empty transcript
  // below comes from refusing the link and not from a dangling one.
  fs::create_symlink(dir / "home/outside/synthese.md", r / "transcript.md");
  auto lines = run(call(1, "get_recording", {{"id", "20260131-101500"}, {"part", "all"}}) +
                   call(2, "search_recordings", {{"query", "outside"}}));
  ASSERT_EQ(lines.size(), 2u);
  // The call still gives the summary. The separating line feeds stay, with nothing after them.
  EXPECT_EQ(tool_text(lines[0]).first,
            "<!-- Réunion budget · 2026-01-31T10:15:00+01:00 · 42 min · event: Point hebdo -->\n\n"
            "# Synthèse\n\nLe budget de l'été est validé par Zoé.\n\n\n");
  EXPECT_EQ(tool_text(lines[1]), std::make_pair(std::string("[]"), false));
}

TEST_F(McpServer, HostileIdsStayInsideTheLibrary) {
  auto before = snapshot();
  // Each pair is an id as sent and the way the message must quote it, with control characters
  // escaped. The length of 16 in the NUL entry is needed: it covers the 15 characters of a real id
  // and the NUL. Without it the string would end at the NUL and name an existing recording.
  const std::vector<std::pair<std::string, std::string>> ids = {
      {"..", R"("..")"},
      {"../outside", R"("../outside")"},
      {"/etc", R"("/etc")"},
      {"a\\b", R"("a\\b")"},
      {std::string("20260131-101500\0", 16), R"("20260131-101500\0")"},
      {"x\ny", R"("x\ny")"},
      {"\x1b[31m", R"("\u{1b}[31m")"},
      {"", R"("")"},
      {"imports", R"("imports")"},
  };
  std::string input;
  // The index doubles as the request id, and replies come in the order of the requests, so
  // lines[i] answers ids[i].
  for (std::size_t i = 0; i < ids.size(); ++i) input += call(i, "get_recording", {{"id", ids[i].first}});
  auto lines = run(input);
  ASSERT_EQ(lines.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto [text, is_error] = tool_text(lines[i]);
    EXPECT_TRUE(is_error);
    // The folder imports does exist in the library, but without a meta.json it gets the same
    // answer as a path that leads nowhere.
    EXPECT_EQ(text, "No recording " + ids[i].second + ": list_recordings or search_recordings give the ids.");
  }
  EXPECT_EQ(snapshot(), before);
}

TEST_F(McpServer, BadMessagesGetClearAnswers) {
  // The two blank lines get no reply, and neither do [1,2] and 42, which parse but are not
  // objects. The other ten lines are answered in order, which fixes the indexes below.
  auto lines = run(
      "\n   \t \n"
      "not json\n"
      "[1,2]\n"
      "42\n"
      "{\"id\":1} {\"id\":2}\n"
      "{\"jsonrpc\":\"2.0\",\"id\":\"a\",\"method\":\"resources/list\"}\n"
      "{\"id\":null}\n"
      "{\"id\":[1],\"method\":\"tools/call\"}\n" +
      call(9, "delete_everything", Json::object()) + call(10, "a\"b\\c\n", Json::object()) +
      std::string(5000, '[') + "\n"
      "{\"id\":11,\"method\":\"ping\"}\r\n"
      "{\"id\":1,\"method\":\"ping\",\"id\":12.0}\n");  // the later id is the one kept
  ASSERT_EQ(lines.size(), 10u);
  Json parse = Json::parse(lines[0]);
  // No id could be read from the line, so the error carries null.
  EXPECT_EQ(parse["id"], nullptr);
  EXPECT_EQ(parse["error"]["code"], -32700);
  EXPECT_TRUE(parse["error"]["message"].get<std::string>().starts_with("Parse error: "));
  EXPECT_NE(parse["error"]["message"].get<std::string>().find("line 1"), std::string::npos);
  EXPECT_EQ(Json::parse(lines[1])["error"]["code"], -32700);  // two values on one line
  EXPECT_EQ(lines[2], R"({"jsonrpc":"2.0","id":"a","error":{"code":-32601,"message":"Method not found: resources/list"}})");
  // A null id is still an id, so this gets a reply where a message without one would not. The
  // missing method is handled as an empty name.
  EXPECT_EQ(lines[3], R"({"jsonrpc":"2.0","id":null,"error":{"code":-32601,"message":"Method not found: "}})");
  // Without params the tool name is empty. An unknown tool gives a tool result with isError, not a
  // JSON-RPC error, and even an array is echoed as the id.
  EXPECT_EQ(lines[4], R"({"jsonrpc":"2.0","id":[1],"result":{"content":[{"type":"text","text":"No tool \"\"."}],"isError":true}})");
  EXPECT_EQ(tool_text(lines[5]), std::make_pair(std::string("No tool \"delete_everything\"."), true));
  EXPECT_EQ(tool_text(lines[6]), std::make_pair(std::string("No tool \"a\\\"b\\\\c\\n\"."), true));
  EXPECT_EQ(Json::parse(lines[7])["error"]["code"], -32700);  // nesting too deep
  // The carriage return before the line feed does no harm; it counts as whitespace.
  EXPECT_EQ(lines[8], R"({"jsonrpc":"2.0","id":11,"result":{}})");
  // Compared as text, because once parsed 12.0 and 12 would be equal.
  EXPECT_EQ(lines[9], R"({"jsonrpc":"2.0","id":12.0,"result":{}})");
}

// A request nested 128 deep is read; one level more is refused where it
// passes the bound.
TEST_F(McpServer, NestingUpToTheBoundIsRead) {
  // The outer object and params make two levels and arrays the rest, so 128 levels take 126
  // brackets on each side. levels must be at least 2.
  auto ping = [](int id, int levels) {
    return fmt::format("{{\"id\":{},\"method\":\"ping\",\"params\":{{\"a\":{}{}}}}}\n", id,
                       std::string(levels - 2, '['), std::string(levels - 2, ']'));
  };
  auto lines = run(ping(1, 128) + ping(2, 129));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"({"jsonrpc":"2.0","id":1,"result":{}})");
  // 38 characters come before the first bracket and 127 brackets follow, so level 129 opens at
  // column 38 + 127 = 165. The id stands earlier on the line, but the reply still carries null.
  EXPECT_EQ(lines[1], R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,)"
                      R"("message":"Parse error: nesting too deep at line 1, column 165"}})");
}

TEST_F(McpServer, AnswersEachLineBeforeTheNextAndEndsWithInput) {
  // Nothing more is written until the reply has been read, so a server that held its output back
  // until the end of input would run into the deadline. A batch through run() could not show this.
  auto child = process::Child::spawn(command());
  ASSERT_TRUE(child.has_value());
  // A lambda, so that each wait gets its own 20 seconds.
  auto deadline = [] { return process::Clock::now() + std::chrono::seconds(20); };
  std::string line;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(child->write_input(call(i, "search_recordings", {{"query", "budget"}})).has_value());
    ASSERT_EQ(child->read_line(line, deadline()), process::ReadResult::Line);
    EXPECT_EQ(Json::parse(line)["id"], i);
  }
  // A failing call does not stop the next one.
  ASSERT_TRUE(child->write_input(call(7, "get_recording", {{"id", ".."}})).has_value());
  // This reply has to be taken off the pipe, or the next read would get it instead of the ping's.
  ASSERT_EQ(child->read_line(line, deadline()), process::ReadResult::Line);
  ASSERT_TRUE(child->write_input("{\"id\":8,\"method\":\"ping\"}\n").has_value());
  ASSERT_EQ(child->read_line(line, deadline()), process::ReadResult::Line);
  EXPECT_EQ(line, R"({"jsonrpc":"2.0","id":8,"result":{}})");
  // A last line without a line feed still counts.
  ASSERT_TRUE(child->write_input("{\"id\":9,\"method\":\"ping\"}").has_value());
  // The end of input is what completes the unfinished line, so the reply can be expected only
  // after this.
  child->close_input();
  ASSERT_EQ(child->read_line(line, deadline()), process::ReadResult::Line);
  EXPECT_EQ(line, R"({"jsonrpc":"2.0","id":9,"result":{}})");
  auto status = child->wait_until(deadline());
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

TEST_F(McpServer, InvalidUtf8EndsTheSession) {
  // The byte 0xff can't occur in UTF-8. The reply to id 1 stands, ids 2 and 3 get none, and run()
  // has checked that the program still ended with code 0 and an empty error output.
  auto lines = run("{\"id\":1,\"method\":\"ping\"}\n{\"id\":2,\"method\":\"\xff\"}\n{\"id\":3,\"method\":\"ping\"}\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], R"({"jsonrpc":"2.0","id":1,"result":{}})");
}

TEST_F(McpServer, FindsTheLibraryAfreshOnEveryCall) {
  // Without KAVRO_HOME the default data folder of the user's home is used.
  spit(dir / "user/.local/share/kavro/data/20250101-000000/meta.json", R"({"title":"Default home"})");
  process::Command c = command();
  // Replaces the whole set, so KAVRO_HOME is gone and HOME is what leads to the data.
  c.set = {{"HOME", (dir / "user").string()}, {"PATH", "/usr/bin:/bin"}};
  auto out = process::run(c, call(1, "list_recordings", Json::object()), std::chrono::seconds(30));
  ASSERT_TRUE(out.has_value());
  Json cards = Json::parse(tool_text(out->out.substr(0, out->out.find('\n'))).first);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0]["title"], "Default home");

  // A recording added between two calls shows in the second.
  auto child = process::Child::spawn(command());
  ASSERT_TRUE(child.has_value());
  std::string line;
  auto deadline = process::Clock::now() + std::chrono::seconds(20);
  ASSERT_TRUE(child->write_input(call(1, "list_recordings", Json::object())).has_value());
  ASSERT_EQ(child->read_line(line, deadline), process::ReadResult::Line);
  // The two recordings from SetUp: this child runs with KAVRO_HOME again and does not see the one
  // under user.
  EXPECT_EQ(Json::parse(tool_text(line).first).size(), 2u);
  // An empty object is enough to count as a recording. It is written after the first reply has
  // been read, or the first call might already list it.
  spit(dir / "home/data/20260301-000000/meta.json", "{}");
  ASSERT_TRUE(child->write_input(call(2, "list_recordings", Json::object())).has_value());
  ASSERT_EQ(child->read_line(line, deadline), process::ReadResult::Line);
  EXPECT_EQ(Json::parse(tool_text(line).first).size(), 3u);
}

}  // namespace

// A request line over 16 MiB is answered as one that does not parse, without
// being held whole, and the server goes on with the next line.
TEST_F(McpServer, AnswersTheNextLineAfterAHugeOne) {
  // 16 × 1048576 = 16777216 bytes, counted without the line feed.
  constexpr std::size_t kMax = std::size_t{16} << 20;
  // A ping padded with spaces to a given length.
  auto ping = [](int id, std::size_t length) {
    std::string line = fmt::format("{{\"id\":{},\"method\":\"ping\"}}", id);
    // The spaces go before the closing brace, where JSON ignores them. A ping with a one-digit id
    // has 24 characters, so 30 adds 6 spaces; a smaller length than the ping's own would wrap, as
    // the subtraction is unsigned.
    line.insert(line.size() - 1, length - line.size(), ' ');
    return line + "\n";
  };
  const std::string too_long = R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error: the line is longer than 16 MiB"}})";
  // Both sides of the bound: 16777216 bytes are read, 16777217 are refused, and the short third
  // line shows that reading picks up at the right place.
  auto lines = run(ping(1, kMax) + ping(2, kMax + 1) + ping(3, 30));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"jsonrpc":"2.0","id":1,"result":{}})");
  EXPECT_EQ(lines[1], too_long);
  EXPECT_EQ(lines[2], R"({"jsonrpc":"2.0","id":3,"result":{}})");

  // 256 MiB on one line, written while the server runs: it answers as soon
  // as the line passes the bound, holds a small part of it, and goes on.
  auto child = process::Child::spawn(command());
  ASSERT_TRUE(child.has_value());
  auto deadline = [] { return process::Clock::now() + std::chrono::seconds(60); };
  const std::string block(1 << 20, 'x');
  std::string line;
  for (int i = 0; i < 256; ++i) {
    ASSERT_TRUE(child->write_input(block).has_value());
    // 21 MiB have been written by now without a line feed, so the refusal has to come before the
    // line ends.
    if (i == 20) {
      ASSERT_EQ(child->read_line(line, deadline()), process::ReadResult::Line);
      EXPECT_EQ(line, too_long);
    }
  }
  // The line feed ends the huge line. The next reply is the ping's, so the rest of that line was
  // dropped without a second error.
  ASSERT_TRUE(child->write_input("\n{\"id\":4,\"method\":\"ping\"}\n").has_value());
  ASSERT_EQ(child->read_line(line, deadline()), process::ReadResult::Line);
  EXPECT_EQ(line, R"({"jsonrpc":"2.0","id":4,"result":{}})");
  std::string status;
  {
    // On Linux VmHWM is the peak resident memory in kB. It has to be read while the child is
    // running, hence before its input is closed.
    std::ifstream in(fmt::format("/proc/{}/status", child->pid()));
    for (std::string l; std::getline(in, l);)
      if (l.starts_with("VmHWM:")) status = l;
  }
  // Skips the six characters of "VmHWM:"; strtol passes over the blanks and stops at the unit.
  long peak_kb = std::strtol(status.c_str() + 6, nullptr, 10);
  // 128 MiB is half of the line just sent, so a server that held it whole would fail here.
  EXPECT_LT(peak_kb, 128 * 1024) << status;
  child->close_input();
  auto ended = child->wait_until(deadline());
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->code, 0);
}

// An id is echoed as the request wrote it, a number too.
TEST_F(McpServer, EchoesNumberIdsAsWritten) {
  // The first three don't fit in 64 bits: 18446744073709551616 is 2^64, one more than the largest
  // unsigned value. 1e2 and 1.50 would keep their value as doubles but lose their spelling.
  const char* ids[] = {"18446744073709551616", "-18446744073709551617", "123456789012345678901234567890",
                       "1e2", "-0", "1.50", "7"};
  std::string input;
  // The blanks around the id are not part of it and must not be echoed.
  for (const char* id : ids) input += fmt::format("{{\"id\": {} , \"method\":\"ping\"}}\n", id);
  auto lines = run(input);
  ASSERT_EQ(lines.size(), std::size(ids));
  for (std::size_t i = 0; i < std::size(ids); ++i)
    EXPECT_EQ(lines[i], fmt::format(R"({{"jsonrpc":"2.0","id":{},"result":{{}}}})", ids[i]));
}
