// The folder page through the Controller, over a temporary library with real
// state.json, settings.json and folders.json: opening, the rule edits, the
// rename, the icon, filing the past recordings, the deletion alert, the "+"
// that makes a folder, and the failures that must change nothing.
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

#include "app/presenters/folder.h"
#include "core/files.h"
#include "core/json.h"
#include "tests/app/support/app_fixture.h"

namespace fs = std::filesystem;

namespace {

// One recording folder: its status, its folder and its event's title.
void put(const TempDir& d, const std::string& id, const char* status, const char* folder, const char* event,
         const char* filed_by = "hand") {
  // Null means the file is not written at all, not written empty: a null folder leaves the
  // recording without a state.json, which later tests rely on when they check that none has
  // appeared. The doubled braces are fmt's escape for literal ones.
  d.write("lib/" + id + "/meta.json", fmt::format(R"({{"id": "{}", "status": "{}", "title": "T {}"}})", id, status, id));
  // filed_by goes in only together with a folder, so a recording in no folder carries no trace of
  // how it was filed.
  if (folder) d.write("lib/" + id + "/state.json", fmt::format(R"({{"folder": "{}", "filed_by": "{}"}})", folder, filed_by));
  if (event) d.write("lib/" + id + "/calendar.json", fmt::format(R"({{"event_id": "e", "title": "{}"}})", event));
}

// A library: three recordings in Clients, two done ones in no folder that
// "Acme" matches, one still processing, one in another folder.
struct Source {
  TempDir d;
  // c3 is the one filed by rules, so that a rename can be seen to keep filed_by. u2 spells its
  // title in lower case and u1 in upper, so a count of two for "acme" also shows that matching
  // ignores case. n1 is done and free but does not match.
  Source() {
    put(d, "c1", "done", "Clients", "Acme weekly");
    put(d, "c2", "done", "Clients", nullptr);
    put(d, "c3", "done", "Clients", nullptr, "rules");
    put(d, "u1", "done", nullptr, "Acme pricing");
    put(d, "u2", "done", nullptr, "acme budget");
    put(d, "p1", "processing", nullptr, "Acme");
    put(d, "o1", "done", "Other", "Acme");
    put(d, "n1", "done", nullptr, "Lunch");
  }
  fs::path path() const { return d / "lib"; }
};

// The two lists hold the folders in opposite orders, so a rename that rebuilt one from the other
// would show. Only Clients has an icon, which leaves Other to the default one.
constexpr const char* kSettings =
    R"({"folders": ["Clients", "Other"], "folderOrder": ["Other", "Clients"], "folderIcons": {"Clients": "briefcase"}})";
// Other has no entry here. The text is also compared byte for byte with the file, so even a
// rewrite with the same meaning counts as a change.
constexpr const char* kRules =
    R"({"Clients": {"mode": "rules", "groups": [[{"id": "A", "field": "eventTitle", "op": "contains", "value": "acme"}]], "prompt": "p"}})";

class FolderPageShell : public ::testing::Test {
 protected:
  FolderPageShell() : s(false, kSettings, src.path()) {}
  // The rules must be on disk before the page opens, as opening is what fills it from them.
  void SetUp() override {
    write_rules(kRules);
    folder().open("Clients");
  }
  void write_rules(const char* text) { s.dir().write("data/folders.json", text); }
  // Compared without the members' order.
  nlohmann::json rules() { return nlohmann::json::parse(slurp(s.library() / "folders.json")); }
  // Parsed from disk at each call, so an expectation sees what was saved and not what the window
  // holds in memory.
  Json prefs() { return Json::parse(slurp(s.dir() / "settings.json")); }
  FolderPresenter& folder() { return s.c().presenter<FolderPresenter>(); }
  FolderData* f() { return s.g().find<FolderData>(); }
  RuleGroup group(int i) { return f()->groups->row<RuleGroup>(i); }
  // The group hands out its conditions under another pointer type. The static_cast is not checked
  // at run time, so it holds only as long as that member points to a RowList.
  RuleCondition line(int g, int i) { return static_cast<RowList*>(group(g).conditions)->row<RuleCondition>(i); }
  // The last message stays until something replaces it. A test that expects a second one clears
  // the text first, or the earlier message would pass the check.
  std::string toast() { return s.g().find<Toast>()->text.toStdString(); }

  // Declared before the shell on purpose: members are built in this order and destroyed in
  // reverse, so the library's folder exists when the shell takes its path and outlasts it.
  Source src;
  Shell s;
};

}  // namespace

TEST_F(FolderPageShell, OpeningFillsThePage) {
  EXPECT_TRUE(s.g().find<App>()->folder_page_open);
  EXPECT_EQ(s.g().find<App>()->sidebar_key, "folder=Clients");
  EXPECT_EQ(f()->folder, "Clients");
  EXPECT_EQ(f()->draft, "Clients");
  EXPECT_EQ(f()->prompt, "p");
  // c1, c2 and c3: the count goes by the folder in state.json, whether the filing was by hand or
  // by rules.
  EXPECT_EQ(f()->count_text, "3 recordings");
  EXPECT_EQ(f()->symbol, "briefcase");
  EXPECT_EQ(f()->mode, FolderMode::Rules);
  EXPECT_EQ(f()->modes, (QStringList{"Off", "Static rules", "Analyse with AI"}));
  ASSERT_EQ(f()->icons->count(), 20);
  // Compares every row, so it proves that briefcase, at index 4, is selected and that no other
  // icon is.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(f()->icons->row<FolderIcon>(i).selected, i == 4);
  EXPECT_EQ(f()->field_menu->count(), 17);
  ASSERT_EQ(f()->groups->count(), 1);
  EXPECT_EQ(line(0, 0).id, "A");
  EXPECT_EQ(line(0, 0).value, "acme");
  // Done, in no folder, matching: not the processing one nor the one filed elsewhere.
  EXPECT_EQ(f()->past_count, "2 recordings you already have match.");
  EXPECT_EQ(f()->past_label, "File them here");
}

TEST_F(FolderPageShell, AFolderWithoutRules) {
  // Opens over the page that SetUp left on Clients, so any value not reset, such as the prompt "p"
  // or the briefcase, would show through.
  folder().open("Other");
  EXPECT_EQ(f()->mode, FolderMode::Off);
  EXPECT_EQ(f()->groups->count(), 0);
  EXPECT_EQ(f()->prompt, "");
  EXPECT_EQ(f()->symbol, "folder");
  EXPECT_TRUE(f()->icons->row<FolderIcon>(0).selected);
  EXPECT_EQ(f()->past_count, "No recording you already have matches.");
  EXPECT_EQ(f()->past_label, "");
}

// Each case restores the rules file, raises one signal and compares the folder's whole entry on
// disk, so a change to a neighbouring member fails too. The page is not reopened after the
// restore: an edit has to start from the file, not from the lines the previous case left on the
// page.
TEST_F(FolderPageShell, RuleEdits) {
  struct Case {
    const char* what;
    std::function<void(FolderData*)> act;
    // Null marks the case that starts from a folder with no entry. It runs on Other and is checked
    // member by member.
    const char* want;  // the folder's entry in folders.json
  };
  // A mode index outside 0 to 2 is clamped: -4 gives 0, off, and 9 gives 2, ai. The last group and
  // the last condition cannot be removed, and an index past the end is ignored. Text and operators
  // are stored as given, even an operator the field does not offer. A new field replaces operator
  // and value with its own starting ones, so eventTitle contains "acme" becomes weekday is "1".
  const std::vector<Case> cases = {
      {"static rules on a folder without any", [](FolderData* f) { emit f->mode_picked(1); }, nullptr},
      {"remove the only group", [](FolderData* f) { emit f->remove_group(0); },
       R"({"mode": "rules", "groups": [[{"id": "A", "field": "eventTitle", "op": "contains", "value": "acme"}]], "prompt": "p"})"},
      {"remove the only condition", [](FolderData* f) { emit f->remove_condition(0, 0); },
       R"({"mode": "rules", "groups": [[{"id": "A", "field": "eventTitle", "op": "contains", "value": "acme"}]], "prompt": "p"})"},
      {"field eventTitle to weekday keeps the id", [](FolderData* f) { emit f->field_picked(0, 0, "weekday"); },
       R"({"mode": "rules", "groups": [[{"id": "A", "field": "weekday", "op": "is", "value": "1"}]], "prompt": "p"})"},
      {"the same field changes nothing", [](FolderData* f) { emit f->field_picked(0, 0, "eventTitle"); },
       R"({"mode": "rules", "groups": [[{"id": "A", "field": "eventTitle", "op": "contains", "value": "acme"}]], "prompt": "p"})"},
      {"an operator the field does not offer", [](FolderData* f) { emit f->op_picked(0, 0, "moreThan"); },
       R"({"mode": "rules", "groups": [[{"id": "A", "field": "eventTitle", "op": "moreThan", "value": "acme"}]], "prompt": "p"})"},
      {"a value of spaces, untrimmed", [](FolderData* f) { emit f->value_edited(0, 0, "  "); },
       R"({"mode": "rules", "groups": [[{"id": "A", "field": "eventTitle", "op": "contains", "value": "  "}]], "prompt": "p"})"},
      {"a picked value", [](FolderData* f) { emit f->value_picked(0, 0, "x"); },
       R"({"mode": "rules", "groups": [[{"id": "A", "field": "eventTitle", "op": "contains", "value": "x"}]], "prompt": "p"})"},
      {"an index past the end", [](FolderData* f) { emit f->value_edited(0, 3, "x"); },
       R"({"mode": "rules", "groups": [[{"id": "A", "field": "eventTitle", "op": "contains", "value": "acme"}]], "prompt": "p"})"},
      {"the prompt, untrimmed", [](FolderData* f) { emit f->prompt_edited(" pricing\n"); },
       R"({"mode": "rules", "groups": [[{"id": "A", "field": "eventTitle", "op": "contains", "value": "acme"}]], "prompt": " pricing\n"})"},
      {"off keeps the groups", [](FolderData* f) { emit f->mode_picked(-4); },
       R"({"mode": "off", "groups": [[{"id": "A", "field": "eventTitle", "op": "contains", "value": "acme"}]], "prompt": "p"})"},
      {"ai above the range", [](FolderData* f) { emit f->mode_picked(9); },
       R"({"mode": "ai", "groups": [[{"id": "A", "field": "eventTitle", "op": "contains", "value": "acme"}]], "prompt": "p"})"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    write_rules(kRules);
    if (!k.want) folder().open("Other");
    k.act(f());
    if (k.want) {
      EXPECT_EQ(rules()["Clients"], nlohmann::json::parse(k.want));
    } else {
      // One group of one eventTitle condition, operator contains, empty value.
      nlohmann::json other = rules()["Other"];
      EXPECT_EQ(other["mode"], "rules");
      ASSERT_EQ(other["groups"].size(), 1u);
      EXPECT_EQ(other["groups"][0][0]["field"], "eventTitle");
      EXPECT_EQ(other["groups"][0][0]["op"], "contains");
      EXPECT_EQ(other["groups"][0][0]["value"], "");
      // The page shows the starter group at once, without being opened again.
      EXPECT_EQ(f()->groups->count(), 1);
      // Off again keeps the entry, with its group.
      emit f()->mode_picked(0);
      EXPECT_EQ(rules()["Other"]["mode"], "off");
      EXPECT_EQ(rules()["Other"]["groups"].size(), 1u);
      // The next cases act on whichever folder is open and compare the entry of Clients, so the
      // page has to go back there.
      folder().open("Clients");
    }
  }
}

TEST_F(FolderPageShell, AddingAndRemovingGroupsAndConditionsRefillsTheLinesInPlace) {
  // From one group of one condition this makes a group of two and, after it, a group of one. The
  // title and the removable flag follow each group's own number of conditions, so the two groups
  // must differ.
  emit f()->add_condition(0);
  emit f()->add_group();
  ASSERT_EQ(f()->groups->count(), 2);
  EXPECT_TRUE(group(0).several);
  EXPECT_EQ(group(0).title, "When all of these match");
  EXPECT_EQ(group(1).title, "When this matches");
  EXPECT_TRUE(line(0, 0).removable);
  EXPECT_FALSE(line(1, 0).removable);
  // A refill keeps a condition's row object: it is matched by its id.
  auto* first = static_cast<RowList*>(group(0).conditions);
  // The same list pointer alone would not prove the rows survived, since a list can be emptied and
  // filled again. The spies catch that as removed and inserted rows.
  QSignalSpy removed(first, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(first, &QAbstractItemModel::rowsInserted);
  emit f()->value_edited(0, 0, "globex");
  EXPECT_EQ(group(0).conditions, first);
  EXPECT_EQ(removed.count(), 0);
  EXPECT_EQ(inserted.count(), 0);
  EXPECT_EQ(line(0, 0).value, "globex");
  // The group of one moves up to index 0, so several turns false there.
  emit f()->remove_group(0);
  ASSERT_EQ(f()->groups->count(), 1);
  EXPECT_FALSE(group(0).several);
  EXPECT_EQ(rules()["Clients"]["groups"].size(), 1u);
}

TEST_F(FolderPageShell, RenameMovesEveryFileAndPreference) {
  // The spaces around the name are trimmed before it is used, as every expectation below names
  // plain "Customers".
  emit f()->renamed("  Customers ");
  for (const char* id : {"c1", "c2", "c3"}) {
    Json state = Json::parse(slurp(s.library() / id / "state.json"));
    EXPECT_EQ(state["folder"], "Customers") << id;
  }
  // A rename changes where the recording is, not who filed it: rewriting this as "hand" would lose
  // that the rules put it there.
  EXPECT_EQ(Json::parse(slurp(s.library() / "c3" / "state.json"))["filed_by"], "rules");
  Json p = prefs();
  // The new name takes the old one's place in each list, first here and last in folderOrder,
  // instead of being added at the end.
  EXPECT_EQ(p["folders"], Json::parse(R"(["Customers", "Other"])"));
  EXPECT_EQ(p["folderOrder"], Json::parse(R"(["Other", "Customers"])"));
  EXPECT_EQ(p["folderIcons"], Json::parse(R"({"Customers": "briefcase"})"));
  EXPECT_TRUE(rules().contains("Customers"));
  EXPECT_FALSE(rules().contains("Clients"));
  EXPECT_EQ(s.g().find<App>()->sidebar_key, "folder=Customers");
  EXPECT_EQ(f()->folder, "Customers");
  EXPECT_EQ(f()->draft, "Customers");
}

// Typing only sets the problem text, while committing the name decides. "Clients " trims to the
// folder's own name, so it is no problem and yet changes nothing. "other" clashes with Other
// because case is ignored, and the message quotes what was typed.
TEST_F(FolderPageShell, RefusedRenamesWriteNothing) {
  struct Case {
    const char* typed;
    const char* problem;  // while typing
  } cases[] = {
      {"Clients ", ""},
      {"   ", "A folder needs a name."},
      {"other", "There's already a folder called “other”."},
      {"<b>other</b>", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    std::string settings = slurp(s.dir() / "settings.json");
    emit f()->draft_edited(k.typed);
    EXPECT_EQ(f()->problem.toStdString(), k.problem);
    // This case is about typing only: tags count as part of the name, for if they were stripped it
    // would clash with Other.
    if (std::string(k.typed) == "<b>other</b>") continue;
    emit f()->renamed(k.typed);
    // A refusal puts the current name back in the field and clears the message, so the page does
    // not keep text that was never saved.
    EXPECT_EQ(f()->draft, "Clients");
    EXPECT_EQ(f()->problem, "");
    EXPECT_EQ(slurp(s.dir() / "settings.json"), settings);
  }
}

TEST_F(FolderPageShell, IconChoice) {
  emit f()->icon_picked("leaf");
  EXPECT_EQ(prefs()["folderIcons"], Json::parse(R"({"Clients": "leaf"})"));
  EXPECT_EQ(f()->symbol, "leaf");
  EXPECT_TRUE(f()->icons->row<FolderIcon>(19).selected);
  emit f()->icon_picked("folder");
  // "folder" is the default icon and is stored as no entry, so choosing it removes the folder's
  // member and leaves an empty object.
  EXPECT_EQ(prefs()["folderIcons"], Json::object());
  EXPECT_EQ(f()->symbol, "folder");
  EXPECT_TRUE(f()->icons->row<FolderIcon>(0).selected);
}

TEST_F(FolderPageShell, FilingThePastLeavesProcessingAndFiledRecordingsAlone) {
  emit f()->file_past();
  for (const char* id : {"u1", "u2"}) {
    Json state = Json::parse(slurp(s.library() / id / "state.json"));
    EXPECT_EQ(state["folder"], "Clients") << id;
    EXPECT_EQ(state["filed_by"], "rules") << id;
  }
  // Neither had a state.json to begin with, so its absence shows the recording was not touched. p1
  // matches but is still processing, and n1 does not match.
  EXPECT_FALSE(fs::exists(s.library() / "p1" / "state.json"));
  EXPECT_FALSE(fs::exists(s.library() / "n1" / "state.json"));
  EXPECT_EQ(Json::parse(slurp(s.library() / "o1" / "state.json"))["folder"], "Other");
  // Three before plus u1 and u2. Nothing is left to match afterwards, so the count of past
  // recordings falls to none.
  EXPECT_EQ(f()->count_text, "5 recordings");
  EXPECT_EQ(f()->past_count, "No recording you already have matches.");
}

TEST_F(FolderPageShell, DeletionTexts) {
  struct Case {
    const char* folder;
    const char* message;
  } cases[] = {{"Clients", "Its 3 recordings stay, with no folder."},
               {"Other", "Its 1 recording stays, with no folder."},
               {"Empty", "It has no recordings."}};
  for (const auto& k : cases) {
    // "Empty" is in neither the settings nor the library, yet the page opens for it and counts no
    // recordings.
    folder().open(k.folder);
    emit f()->delete_asked();
    AlertData* a = s.g().find<AlertData>();
    EXPECT_EQ(a->title.toStdString(), fmt::format("Delete the folder “{}”?", k.folder));
    EXPECT_EQ(a->message.toStdString(), k.message);
    EXPECT_EQ(a->confirm_label, "Delete Folder");
    EXPECT_TRUE(a->destructive);
    EXPECT_EQ(s.g().find<Sheets>()->current, "delete");
    // Closes the alert without deleting, so the next folder starts from the same library.
    emit a->cancel();
  }
  folder().open("Other");
  emit f()->delete_asked();
  emit s.g().find<AlertData>()->confirm();
  // The file stays and only its folder member goes, as the recording itself is kept.
  EXPECT_FALSE(Json::parse(slurp(s.library() / "o1" / "state.json")).contains("folder"));
  EXPECT_EQ(prefs()["folders"], Json::parse(R"(["Clients"])"));
}

TEST_F(FolderPageShell, CallbacksDoNothingOnceThePageIsLeft) {
  emit s.g().find<App>()->sidebar_picked("all");
  EXPECT_FALSE(s.g().find<App>()->folder_page_open);
  std::string settings = slurp(s.dir() / "settings.json");
  // The page's object outlives the page, so its signals can still be raised. Each of these would
  // write a file or open a sheet if the page were open.
  emit f()->mode_picked(0);
  emit f()->add_group();
  emit f()->renamed("Gone");
  emit f()->icon_picked("leaf");
  emit f()->file_past();
  emit f()->delete_asked();
  EXPECT_EQ(slurp(s.library() / "folders.json"), kRules);
  EXPECT_EQ(slurp(s.dir() / "settings.json"), settings);
  // u1 matches the rules, so it would have been given a state.json had the filing run.
  EXPECT_FALSE(fs::exists(s.library() / "u1" / "state.json"));
  EXPECT_EQ(s.g().find<Sheets>()->current, "");
  // Choosing the folder again shows the page again.
  emit s.g().find<App>()->sidebar_picked("folder=Clients");
  EXPECT_TRUE(s.g().find<App>()->folder_page_open);
  // Selecting a recording closes it for good.
  emit s.g().find<App>()->recording_picked("c1");
  // The sidebar brings the page back only if it was left through the sidebar. Once a recording has
  // been picked, the same key leaves it closed, and edit_folder is needed to open it.
  emit s.g().find<App>()->sidebar_picked("folder=Clients");
  EXPECT_FALSE(s.g().find<App>()->folder_page_open);
  emit s.g().find<App>()->edit_folder("Clients");
  EXPECT_TRUE(s.g().find<App>()->folder_page_open);
}

// The writes that fail: each says so in the toast, and neither the files nor
// what the window shows change.
TEST_F(FolderPageShell, AnUnparsableRulesFileIsLeftAsItIs) {
  // The file breaks while the page still shows the good rules. Saving those over it would destroy
  // what the user could still mend by hand.
  write_rules("{\"Clients\": ");
  emit f()->add_group();
  EXPECT_EQ(slurp(s.library() / "folders.json"), "{\"Clients\": ");
  // rfind from position 0 can match only at the start, so this tests the beginning of the message
  // and leaves its ending, the error's own text, open.
  EXPECT_EQ(toast().rfind("Could not save the folder rules: ", 0), 0u) << toast();
}

// A folders.json that exists and does not read is shown as its error, with
// the file's name, not as a folder with no rules; a missing one is silent.
TEST_F(FolderPageShell, ARulesFileThatDoesNotReadShowsItsError) {
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"cut short", [&] { write_rules("{\"Clients\": "); }},
      {"a folder",
       [&] {
         fs::remove(s.library() / "folders.json");
         // A directory in the file's place fails on reading and not on parsing. It is not empty,
         // so the clean-up below needs remove_all.
         fs::create_directories(s.library() / "folders.json" / "inside");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    // Refreshes the window without opening the page again, so the error has to appear on a page
    // that is already showing.
    s.c().show();
    std::string shown = f()->unread.toStdString();
    EXPECT_EQ(shown.rfind("folders.json could not be read: ", 0), 0u) << shown;
    EXPECT_NE(shown.find((s.library() / "folders.json").string()), std::string::npos) << shown;
    EXPECT_EQ(f()->groups->count(), 0);
    // Also leaves no folders.json after the last case, which is the missing file that the next
    // refresh must pass over in silence.
    fs::remove_all(s.library() / "folders.json");
  }
  s.c().show();
  EXPECT_EQ(f()->unread, "");
  EXPECT_EQ(f()->mode, FolderMode::Off);
  // Mended, the rules show again at the next refresh.
  write_rules(kRules);
  s.c().show();
  EXPECT_EQ(f()->unread, "");
  EXPECT_EQ(f()->mode, FolderMode::Rules);
  EXPECT_EQ(f()->groups->count(), 1);
}

TEST_F(FolderPageShell, AnUnwritableRulesFileIsToldAndTheStoredRulesShown) {
  files::testing::refuse_writes(s.library() / "folders.json");
  emit f()->value_edited(0, 0, "globex");
  EXPECT_EQ(toast().rfind("Could not save the folder rules: ", 0), 0u) << toast();
  // The page goes back to the stored value, so it never shows an edit that a restart would lose.
  EXPECT_EQ(line(0, 0).value, "acme");
  // A rename whose rules cannot be moved says so too.
  PUT(s.g().find<Toast>(), text, QString());
  emit f()->renamed("Customers");
  EXPECT_EQ(toast().rfind("Could not save the folder rules: ", 0), 0u) << toast();
  // The rename itself stands although the rules could not follow. Preferences that cannot be
  // written stop it altogether.
  EXPECT_EQ(f()->folder, "Customers");
}

TEST_F(FolderPageShell, UnwritablePreferencesChangeNothing) {
  std::string settings = slurp(s.dir() / "settings.json");
  files::testing::refuse_writes(s.dir() / "settings.json");
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  // The cases share one library and run in this order, so each must leave it unchanged for the
  // next.
  const std::vector<Case> cases = {
      {"rename", [&] { emit f()->renamed("Customers"); }},
      {"icon", [&] { emit f()->icon_picked("leaf"); }},
      {"a new folder", [&] { emit s.g().find<App>()->add_folder(); }},
      // Last: its recordings leave the folder before the preferences fail.
      {"deletion",
       [&] {
         EXPECT_EQ(Json::parse(slurp(s.library() / "c1" / "state.json"))["folder"], "Clients");  // the rename moved none
         emit f()->delete_asked();
         emit s.g().find<AlertData>()->confirm();
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    folder().open("Clients");
    PUT(s.g().find<Toast>(), text, QString());
    // The failures here are expected, so what they print is caught and dropped. GoogleTest allows
    // one capture at a time, so each must end before the next case begins.
    testing::internal::CaptureStderr();
    k.act();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(toast().rfind("Could not save the preferences: ", 0), 0u) << toast();
    EXPECT_EQ(slurp(s.dir() / "settings.json"), settings);
    // Checks the values in memory besides the file: a change made there before the failed write
    // would show a state that is not saved.
    auto v = s.c().view.read();
    EXPECT_EQ(v->prefs.folders, (std::vector<std::string>{"Clients", "Other"}));
    EXPECT_EQ(v->prefs.folder_icons.at("Clients"), "briefcase");
  }
}

TEST_F(FolderPageShell, ARecordingThatCannotLeaveTheDeletedFolderIsTold) {
  files::testing::refuse_writes(s.library() / "c2" / "state.json");
  emit f()->delete_asked();
  testing::internal::CaptureStderr();
  emit s.g().find<AlertData>()->confirm();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(toast().rfind("Could not take c2 out of Clients: ", 0), 0u) << toast();
  EXPECT_EQ(s.c().view.read()->find("c2")->state->folder, "Clients");
  // One recording that fails does not hold back the others: c1 has left the folder while c2 still
  // names it, in memory as on disk.
  EXPECT_FALSE(s.c().view.read()->find("c1")->state->folder);
}

TEST_F(FolderPageShell, ThePlusMakesANewFolderAndOpensItsPage) {
  write_rules(kRules);
  emit s.g().find<App>()->add_folder();
  EXPECT_EQ(prefs()["folders"], Json::parse(R"(["Clients", "Other", "New Folder"])"));
  EXPECT_EQ(prefs()["folderOrder"], Json::parse(R"(["Other", "Clients", "New Folder"])"));
  EXPECT_EQ(s.g().find<App>()->sidebar_key, "folder=New Folder");
  EXPECT_TRUE(s.g().find<App>()->folder_page_open);
  EXPECT_EQ(f()->draft, "New Folder");
  // The page took the request: the name field has the focus, its text selected.
  EXPECT_FALSE(f()->name_focus_requested);
  auto* field = s.c().app->window()->findChild<QQuickItem*>("name_field");
  ASSERT_TRUE(field);
  // The text field wraps its editor two levels down, and focus and selection belong to the
  // innermost item, so the test follows both properties to it.
  auto* editor = field->property("input").value<QQuickItem*>()->property("editor").value<QQuickItem*>();
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_EQ(editor->property("selectedText").toString(), "New Folder");
  emit s.g().find<App>()->add_folder();
  // The plain name is taken by now, so the next free one gets a number, starting at 2.
  EXPECT_EQ(f()->folder, "New Folder 2");
}

TEST(FolderPageSnapshot, EditsWriteNothingButTheFilingOfThePast) {
  Source src;
  Shell s(true, kSettings, src.path());
  s.dir().write("data/folders.json", kRules);
  auto& folder = s.c().presenter<FolderPresenter>();
  folder.open("Clients");
  FolderData* f = s.g().find<FolderData>();
  emit f->add_group();
  emit f->icon_picked("leaf");
  emit s.g().find<App>()->add_folder();
  // The "+" has just opened the page of its new folder, so Clients must be opened again for the
  // rename to act on it.
  folder.open("Clients");
  emit f->renamed("Customers");
  EXPECT_EQ(slurp(s.library() / "folders.json"), kRules);
  EXPECT_EQ(slurp(s.dir() / "settings.json"), kSettings);
  EXPECT_EQ(Json::parse(slurp(s.library() / "c1" / "state.json"))["folder"], "Clients");
  // The window follows the rename although the files do not: in this mode an edit lives in memory
  // only.
  EXPECT_EQ(f->folder, "Customers");
  // The rules on disk still stand under Clients, so the filing needs that folder open. Its result
  // is written to state.json even in this mode.
  folder.open("Clients");
  emit f->file_past();
  EXPECT_EQ(Json::parse(slurp(s.library() / "u1" / "state.json"))["folder"], "Clients");
}
