// The dictionary screen through the Controller on a copy of the fixture
// library with its dictionary: what DictionaryData holds after each intent,
// what the writes leave on disk, and what a failed write shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/presenters/dictionary.h"
#include "app/ui/window/dictionary_data.h"
#include "app/ui/window/speakers_data.h"
#include "app/ui/window/toast.h"
#include "tests/app/support/app_fixture.h"

namespace fs = std::filesystem;

namespace {

// The fixture library with the dictionary laid over it. Ids: Nadia 2,
// Bartholomew Ruiz 3, Kubernetes 4, OKR 5.
class Dict {
 public:
  // The steps depend on their order. The dictionary folder goes over the library, and without
  // overwrite_existing a file present in both would make the copy throw. The edit runs before the
  // shell exists, so the first load already sees what it changed. Last, the dictionary screen is
  // opened, so d is filled when the constructor returns.
  explicit Dict(const std::function<void(const fs::path&)>& edit = {}) {
    fs::path src = KAVRO_SOURCE_DIR "/tests/app/fixtures";
    fs::copy(src / "library", source_.path() / "lib", fs::copy_options::recursive);
    fs::copy(src / "dictionary", source_.path() / "lib",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(source_.path() / "lib/README.md");
    if (edit) edit(source_.path() / "lib");
    shell_.emplace(false, "{}", source_.path() / "lib");
    shell_->list().pick_sidebar("dictionary");
    d = shell_->g().find<DictionaryData>();
  }
  Shell& s() { return *shell_; }
  const fs::path& library() { return shell_->library(); }
  // Returns a copy, so the result outlives the view read here. Each call reads the view again, and
  // a screen kept across an intent would show the state before it.
  DictionaryScreen screen() {
    auto v = shell_->c().view.read();
    return v->screens.dictionary;
  }
  // "key|label|count" of every row, with "!" after a row at fault.
  std::vector<std::string> rows() {
    // Headings come out as rows too, keyed "person" and "term" with a count of 0, since their
    // number is part of the label. The "!" is put last so that a test can look for it with
    // ends_with.
    std::vector<std::string> out;
    for (int i = 0; i < d->rows->count(); ++i) {
      auto r = d->rows->row<DictRow>(i);
      out.push_back((r.key + "|" + r.label + "|" + QString::number(r.count) + (r.has_problem ? "!" : "")).toStdString());
    }
    return out;
  }
  // Gives "recording:heard" in list order. The recording is part of the text because one word can
  // be flagged in several recordings.
  std::vector<std::string> flagged() {
    std::vector<std::string> out;
    for (int i = 0; i < d->flagged->count(); ++i) {
      auto w = d->flagged->row<FlaggedWord>(i);
      out.push_back((w.recording + ":" + w.heard).toStdString());
    }
    return out;
  }
  // Turns the variants into strings so that a whole list is compared at once and a failure prints
  // its contents.
  QStringList heard_as() {
    QStringList out;
    for (const auto& v : d->heard_as) out << v.toString();
    return out;
  }
  QStringList in_context() {
    QStringList out;
    for (const auto& v : d->heard_as_in_context) out << v.toString();
    return out;
  }
  QString toast() { return shell_->g().find<Toast>()->text; }

  // Found in the shell's globals and not owned here. The tests emit its signals as the screen
  // would and read its fields straight after, so an intent must be fully handled by the time the
  // emit returns.
  DictionaryData* d = nullptr;

 private:
  // Declared before shell_, so it is destroyed after it: the folder object outlasts the shell that
  // was started on it.
  TempDir source_;
  // Optional because the shell may start only after the constructor has put the files in place.
  std::optional<Shell> shell_;
};

}  // namespace

TEST(DictionaryIntents, FirstShowListsTheEntriesAndTheFlaggedWords) {
  Dict x;
  // The order is the flagged row, then each heading followed by its entries. The 5 counts pairs of
  // word and recording, so Grafana, found in two recordings, counts twice.
  EXPECT_EQ(x.rows(), (std::vector<std::string>{"flagged|Flagged in recordings|5", "person|People \u00b7 2|0",
                                                "2|Nadia (you)|1", "3|Bartholomew Ruiz|3", "term|Terms \u00b7 2|0",
                                                "4|Kubernetes|1", "5|OKR|1"}));
  // "Okay" is ignored and "Nadja" a spelling of Nadia; Grafana is listed
  // once in each recording; markup stays text.
  EXPECT_EQ(x.flagged(), (std::vector<std::string>{std::string(kMeeting) + ":Grafana",
                                                   std::string(kMeeting) + ":Helm chart",
                                                   std::string(kMeeting) + ":Fryday <b>bold</b>",
                                                   std::string(kMemo) + ":Grafana", std::string(kMemo) + ":mulch"}));
  auto first = x.d->flagged->row<FlaggedWord>(0);
  EXPECT_EQ(first.guess, "Claude\u2019s guess: Graphana");
  EXPECT_EQ(first.context, "Yes. The build is nearly ready.");
  // The text drops the fraction, 12.5 showing as 0:12, while start keeps it.
  EXPECT_EQ(first.time_text, "0:12");
  EXPECT_EQ(first.start, 12.5f);
  EXPECT_EQ(first.end, 40.f);
  EXPECT_EQ(first.title, "Planning the spring release");
  // A word with no matching turn has an empty time and a start of -1, which cannot be mistaken for
  // a turn that begins at 0.
  auto no_turn = x.d->flagged->row<FlaggedWord>(1);
  EXPECT_EQ(no_turn.time_text, "");
  EXPECT_EQ(no_turn.start, -1.f);
  EXPECT_FALSE(x.d->editing);
  EXPECT_EQ(x.d->selected, "flagged");
  EXPECT_EQ(x.d->list_width, 340);
  // Two headings of 32, five other rows of 29, six gaps of 2 between the seven rows, and 14 more:
  // 64 + 145 + 12 + 14 = 235.
  EXPECT_DOUBLE_EQ(x.d->rows_height, 2 * 32 + 5 * 29 + 6 * 2 + 14);
  EXPECT_TRUE(x.s().g().find<SpeakersData>()->has_people);
}

// One case per intent, each on a fresh copy: what is sent, then what the
// global holds.
TEST(DictionaryIntents, EachIntentAsTheScreenSendsIt) {
  // A check may send further intents of its own, so one case can cover a second step from the
  // state the first one left.
  struct Case {
    const char* what;
    std::function<void(DictionaryData*)> send;
    std::function<void(Dict&)> check;
  } cases[] = {
      {"a pick of a key that is no entry closes the editor",
       [](DictionaryData* d) {
         // The editor is opened first, so the pick of a heading has something to close. The
         // selection then falls back to "flagged".
         emit d->pick("3");
         emit d->pick("person");
       },
       [](Dict& x) {
         EXPECT_FALSE(x.d->editing);
         EXPECT_EQ(x.d->selected, "flagged");
       }},
      {"a pick of an id nothing has",
       [](DictionaryData* d) { emit d->pick("+99"); },
       [](Dict& x) {
         EXPECT_FALSE(x.d->editing);
         EXPECT_EQ(x.d->selected, "flagged");
       }},
      {"a pick opens the entry",
       [](DictionaryData* d) { emit d->pick("+3"); },
       [](Dict& x) {
         EXPECT_TRUE(x.d->editing);
         // The key was sent as "+3" and comes back as "3": it is read as a number and the
         // selection is written from the id.
         EXPECT_EQ(x.d->selected, "3");
         EXPECT_EQ(x.d->name, "Bartholomew Ruiz");
         EXPECT_EQ(x.d->notes, "Release manager");
         // The title splits before its last word and the head keeps the space, so head and tail
         // joined give the whole name.
         EXPECT_EQ(x.d->title_head, "Bartholomew ");
         EXPECT_EQ(x.d->title_tail, "Ruiz");
         EXPECT_EQ(x.heard_as(), (QStringList{"Bartolomew", "Bart Ruiz"}));
         EXPECT_EQ(x.in_context(), (QStringList{"Barto"}));
         EXPECT_EQ(x.d->kind, int(EntryKind::Person));
         // Opening an entry is not a change, and without a change there is nothing to save.
         EXPECT_FALSE(x.d->changed);
         EXPECT_FALSE(x.d->can_save);
         EXPECT_FALSE(x.d->is_new);
       }},
      {"add with person",
       [](DictionaryData* d) {
         emit d->add("person");
         emit d->edit("name", "Zoé Martin");
       },
       [](Dict& x) {
         EXPECT_TRUE(x.d->is_new);
         EXPECT_EQ(x.d->kind, int(EntryKind::Person));
         // A new entry keeps its fixed title while a name is typed; the title of a saved entry
         // follows the name, as a later case shows.
         EXPECT_EQ(x.d->title_head + x.d->title_tail, "New person");
         EXPECT_TRUE(x.d->can_save);
         EXPECT_EQ(x.d->name, "Zoé Martin");
       }},
      {"add with anything else is a term",
       [](DictionaryData* d) { emit d->add("people"); },
       [](Dict& x) {
         // Only the exact word "person" gives a person; even "people" becomes a term.
         EXPECT_EQ(x.d->kind, int(EntryKind::Term));
         EXPECT_EQ(x.d->title_tail, "term");
         // A new entry counts as changed before anything is typed, but it cannot be saved while
         // its name is empty.
         EXPECT_TRUE(x.d->changed);
         EXPECT_FALSE(x.d->can_save);
         EXPECT_NE(x.d->selected, "flagged");
       }},
      {"add as term keeps the word as heard",
       [](DictionaryData* d) { emit d->add_as_term(" Helm chart"); },
       [](Dict& x) {
         EXPECT_EQ(x.d->name, " Helm chart");
         EXPECT_EQ(x.d->kind, int(EntryKind::Term));
         EXPECT_TRUE(x.d->is_new);
       }},
      {"an existing name typed: the title follows; emptied: Untitled",
       [](DictionaryData* d) {
         emit d->pick("4");
         emit d->edit("name", "Kube Platform");
       },
       [](Dict& x) {
         // The title is split again on each edit. With the name emptied, the tail reads "Untitled"
         // and saving is barred although the entry has changed.
         EXPECT_EQ(x.d->title_head, "Kube ");
         EXPECT_EQ(x.d->title_tail, "Platform");
         emit x.d->edit("name", "");
         EXPECT_EQ(x.d->title_tail, "Untitled");
         EXPECT_FALSE(x.d->can_save);
       }},
      {"spellings added trimmed once, by mode, and removed",
       [](DictionaryData* d) {
         emit d->pick("4");
         // Of these three, one spelling is stored: the first is trimmed to "Kubrnetes", the second
         // then equals it, and the third is blank once trimmed. A mode other than "always", here
         // "other", goes to the list used in context.
         emit d->add_spelling("always", "  Kubrnetes ");
         emit d->add_spelling("always", "Kubrnetes");
         emit d->add_spelling("always", "   ");
         emit d->add_spelling("context", "Cubes");
         emit d->add_spelling("other", "Tubes");
       },
       [](Dict& x) {
         EXPECT_EQ(x.heard_as(), (QStringList{"Cube Ernetes", "Kubrnetes"}));
         EXPECT_EQ(x.in_context(), (QStringList{"Cubes", "Tubes"}));
         EXPECT_TRUE(x.d->changed);
         emit x.d->remove_spelling("always", "Kubrnetes");
         emit x.d->remove_spelling("context", "Cubes");
         EXPECT_EQ(x.heard_as(), (QStringList{"Cube Ernetes"}));
         EXPECT_EQ(x.in_context(), (QStringList{"Tubes"}));
       }},
      {"the kind switched and back; notes by any other field",
       [](DictionaryData* d) {
         emit d->pick("2");
         emit d->set_kind(1);
       },
       [](Dict& x) {
         EXPECT_TRUE(x.d->changed);
         EXPECT_EQ(x.d->kind, int(EntryKind::Term));
         emit x.d->set_kind(0);
         // Switching back clears the mark, so changed reflects a comparison with the saved entry
         // and not merely that an edit took place.
         EXPECT_FALSE(x.d->changed);
         // A field name that is not recognised writes to the notes.
         emit x.d->edit("whatever", "Head of product");
         EXPECT_EQ(x.d->notes, "Head of product");
         emit x.d->edit("full-name", "Nadia O.");
         EXPECT_EQ(x.d->full_name, "Nadia O.");
         emit x.d->toggle_me();
         EXPECT_FALSE(x.d->me);
       }},
      {"undo with an empty history drops the unsaved edits",
       [](DictionaryData* d) {
         // Nothing has been saved yet, so undo has no write to take back and resets the open copy
         // instead.
         emit d->pick("2");
         emit d->edit("name", "Nad");
         emit d->undo();
       },
       [](Dict& x) {
         EXPECT_EQ(x.d->name, "Nadia");
         EXPECT_FALSE(x.d->changed);
         EXPECT_FALSE(x.d->can_undo);
       }},
      {"revert of a new entry closes it; of a saved one restores it",
       [](DictionaryData* d) {
         // A new entry has no saved state to return to, so revert closes the editor; for entry 5
         // below it brings the saved notes back and the editor stays open.
         emit d->add("term");
         emit d->revert();
       },
       [](Dict& x) {
         EXPECT_FALSE(x.d->editing);
         emit x.d->pick("5");
         emit x.d->edit("notes", "changed");
         emit x.d->revert();
         EXPECT_EQ(x.d->notes, "Objectives and key results");
         EXPECT_FALSE(x.d->changed);
       }},
      {"cancel writes nothing",
       [](DictionaryData* d) {
         emit d->add("person");
         emit d->edit("name", "Temp");
         emit d->cancel();
       },
       [](Dict& x) {
         EXPECT_FALSE(x.d->editing);
         EXPECT_EQ(slurp(x.library() / "dictionary.yml").find("Temp"), std::string::npos);
       }},
      {"a search filters the entries and keeps the flagged count",
       [](DictionaryData* d) { emit d->search_edited("  cube "); },
       [](Dict& x) {
         // The query is trimmed and case is ignored. Kubernetes matches through its spelling "Cube
         // Ernetes", since its name does not contain "cube". The headings count the matches, while
         // the flagged row keeps its 5.
         EXPECT_EQ(x.rows(), (std::vector<std::string>{"flagged|Flagged in recordings|5", "person|People \u00b7 0|0",
                                                       "term|Terms \u00b7 1|0", "4|Kubernetes|1"}));
         EXPECT_EQ(x.d->search, "  cube ");
         emit x.d->search_edited("nothing at all");
         // With no match the flagged row and the two headings remain.
         EXPECT_EQ(x.rows().size(), 3u);
         EXPECT_EQ(x.rows()[0], "flagged|Flagged in recordings|5");
         emit x.d->pick("flagged");
         EXPECT_EQ(x.d->search, "nothing at all");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dict x;
    c.send(x.d);
    c.check(x);
    // None of these intents may end in an error message, so the toast has to stay empty in each
    // case.
    EXPECT_EQ(x.toast(), "");
  }
}

TEST(DictionaryIntents, SavesOfNewAndExistingEntriesThenUndo) {
  Dict x;
  emit x.d->add_as_term("Grafana");
  emit x.d->edit("notes", "Dashboards");
  emit x.d->save();
  // Saving a new entry closes the editor and goes back to the flagged words; saving an existing
  // one, further down, leaves it open.
  EXPECT_FALSE(x.d->editing);
  EXPECT_EQ(x.d->selected, "flagged");
  EXPECT_NE(slurp(x.library() / "dictionary.yml").find("term: Grafana"), std::string::npos);
  // The new term is no longer flagged in either recording.
  for (const auto& f : x.flagged()) EXPECT_EQ(f.find("Grafana"), std::string::npos) << f;
  // The seven rows of the first show plus the new term.
  EXPECT_EQ(x.rows().size(), 8u);
  EXPECT_TRUE(x.d->can_undo);

  emit x.d->pick("3");
  emit x.d->add_spelling("always", "Bartolomeo");
  emit x.d->save();
  EXPECT_TRUE(x.d->editing);
  EXPECT_FALSE(x.d->changed);
  EXPECT_EQ(x.heard_as(), (QStringList{"Bartolomew", "Bart Ruiz", "Bartolomeo"}));
  EXPECT_NE(slurp(x.library() / "dictionary.yml").find("Bartolomeo"), std::string::npos);

  // Each undo takes back one save, the latest first: this one removes the added spelling, also
  // from the open editor, and the next removes Grafana from the file. Two saves and two undos
  // leave the history empty.
  emit x.d->undo();
  EXPECT_EQ(x.heard_as(), (QStringList{"Bartolomew", "Bart Ruiz"}));
  emit x.d->undo();
  EXPECT_EQ(slurp(x.library() / "dictionary.yml").find("Grafana"), std::string::npos);
  EXPECT_FALSE(x.d->can_undo);
  EXPECT_EQ(x.toast(), "");

  // The intent names no entry: it deletes the one open in the editor, which is still number 3.
  emit x.d->delete_entry();
  EXPECT_FALSE(x.d->editing);
  EXPECT_EQ(slurp(x.library() / "dictionary.yml").find("Bartholomew"), std::string::npos);
}

// A save refused because dictionary.yml changed on disk says so and keeps
// the copy with its edits; the second Save stores it over the file read again.
TEST(DictionaryIntents, ARefusedSaveKeepsTheCopyAndTheSecondSaveStoresIt) {
  for (bool removed_there : {false, true}) {
    SCOPED_TRACE(removed_there ? "removed there" : "changed there");
    Dict x;
    emit x.d->pick("4");
    emit x.d->edit("notes", "Orchestration");
    // The file is changed behind the application's back, after it was loaded. One pass leaves the
    // Kubernetes entry in place; the other cuts it out, from its own line up to the OKR entry, so
    // the second save has to bring it back.
    std::string other = slurp(x.library() / "dictionary.yml");
    if (removed_there) {
      auto at = other.find("  - term: Kubernetes");
      other.erase(at, other.find("  - term: OKR") - at);
    }
    other += "  - term: Helm\n";
    spit(x.library() / "dictionary.yml", other);

    emit x.d->save();
    EXPECT_TRUE(x.d->problem.contains("changed outside this window")) << x.d->problem.toStdString();
    EXPECT_TRUE(x.d->editing);
    EXPECT_EQ(x.d->notes, "Orchestration");
    EXPECT_TRUE(x.d->changed);
    EXPECT_TRUE(x.toast().startsWith("Could not save the dictionary: ")) << x.toast().toStdString();
    // The file must equal the outside text exactly, which proves that the refused save wrote
    // nothing.
    EXPECT_EQ(slurp(x.library() / "dictionary.yml"), other);
    // The list shows the file as read again.
    bool helm = false;
    for (const auto& r : x.rows()) helm = helm || r.find("|Helm|") != std::string::npos;
    EXPECT_TRUE(helm);

    emit x.d->save();
    EXPECT_EQ(x.d->problem, "");
    EXPECT_FALSE(x.d->changed);
    std::string saved = slurp(x.library() / "dictionary.yml");
    // The second save combines both sides: the notes typed here and the Helm entry added outside.
    EXPECT_NE(saved.find("Orchestration"), std::string::npos);
    EXPECT_NE(saved.find("term: Helm"), std::string::npos);
    EXPECT_EQ(saved.find("Container platform"), std::string::npos);
  }
}

// A failed write keeps the editor and the typed text, shows the toast that
// stays and leaves the list as it was; an entry at fault is marked.
TEST(DictionaryIntents, AFailedWriteKeepsTheEditorAndTheList) {
  Dict x;
  emit x.d->pick("4");
  // Gives the term the name that person 3 already has, so the save is refused for the clash.
  emit x.d->edit("name", "Bartholomew Ruiz");
  auto rows = x.rows();
  emit x.d->save();
  EXPECT_TRUE(x.d->problem.contains("already in the dictionary")) << x.d->problem.toStdString();
  EXPECT_EQ(x.d->name, "Bartholomew Ruiz");
  // Index 5 is Kubernetes: the flagged row, the People heading, two people and the Terms heading
  // come before it.
  EXPECT_TRUE(x.rows()[5].ends_with("!")) << x.rows()[5];
  EXPECT_TRUE(x.toast().startsWith("Could not save the dictionary: "));
  // Another entry open shows no banner, its row keeps the mark.
  emit x.d->pick("5");
  EXPECT_EQ(x.d->problem, "");

  // dictionary.yml made a folder: neither a save nor a delete can write,
  // each on its own.
  for (bool deleting : {false, true}) {
    SCOPED_TRACE(deleting ? "delete" : "save");
    Dict y;
    // The file becomes a folder after the dictionary was loaded, so entry 5 can still be opened
    // and edited and it is the write that fails. The folder inside keeps it from being empty, so a
    // plain remove cannot clear it out of the way.
    fs::remove(y.library() / "dictionary.yml");
    fs::create_directories(y.library() / "dictionary.yml" / "inside");
    emit y.d->pick("5");
    emit y.d->edit("notes", "kept");
    // Taken after the edit and before the attempt, so the comparison shows what the failed write
    // did to the list.
    rows = y.rows();
    testing::internal::CaptureStderr();
    if (deleting)
      emit y.d->delete_entry();
    else
      emit y.d->save();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(y.d->editing);
    EXPECT_EQ(y.d->selected, "5");
    EXPECT_EQ(y.d->notes, "kept");
    EXPECT_EQ(y.rows(), rows);
    EXPECT_NE(y.d->problem, "");
    EXPECT_TRUE(y.toast().startsWith("Could not save the dictionary: ")) << y.toast().toStdString();
    EXPECT_NE(err.find("Could not save the dictionary: "), std::string::npos) << err;
    EXPECT_TRUE(fs::is_directory(y.library() / "dictionary.yml" / "inside"));
  }
}

// While dictionary.yml does not read, nothing writes it and the banner says why.
TEST(DictionaryIntents, AnUnreadableDictionaryIsNeverWritten) {
  // GoogleTest allows one capture of stderr at a time, so this one is ended before the next
  // begins. What is printed during the load is dropped here.
  testing::internal::CaptureStderr();
  Dict x([](const fs::path& lib) { spit(lib / "dictionary.yml", "people:\n  - name: [unclosed\n"); });
  testing::internal::GetCapturedStderr();
  emit x.d->add("person");
  emit x.d->edit("name", "Ana");
  testing::internal::CaptureStderr();
  emit x.d->save();
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(x.d->editing);
  // Fatal, because the next check reads through the optional.
  ASSERT_TRUE(x.screen().error);
  // The banner says why the file did not read; no write was even tried.
  EXPECT_EQ(x.d->problem.toStdString(), *x.screen().error);
  EXPECT_TRUE(x.d->problem.contains("dictionary.yml")) << x.d->problem.toStdString();
  // The reason sits in the screen's error and not in the problem of the entries: the save stopped
  // before the entries were checked or written.
  EXPECT_FALSE(x.screen().entries.problem);
  EXPECT_EQ(slurp(x.library() / "dictionary.yml"), "people:\n  - name: [unclosed\n");
  EXPECT_FALSE(fs::exists(x.library() / "dictionary.yml.bak"));
}

// A dictionary.yml that exists and does not read is shown as its error, with
// the file's name, in place of the list; nothing is flagged against an empty
// dictionary. A missing file is the empty dictionary, silently.
TEST(DictionaryIntents, ADictionaryThatDoesNotReadShowsItsError) {
  struct Case {
    const char* name;
    // Handed to Dict as its edit, so the broken file is there at the first load.
    std::function<void(const fs::path&)> make;
    const char* says;
  } cases[] = {
      {"not YAML", [](const fs::path& lib) { spit(lib / "dictionary.yml", "people:\n  - name: [unclosed\n"); },
       "does not parse as YAML"},
      {"a list", [](const fs::path& lib) { spit(lib / "dictionary.yml", "- Nadia\n- OKR\n"); },
       "does not hold the sections people and terms"},
      {"a folder",
       [](const fs::path& lib) {
         // The file has to go first, since a folder cannot be created under a name that a file
         // holds.
         fs::remove(lib / "dictionary.yml");
         fs::create_directories(lib / "dictionary.yml" / "inside");
       },
       "dictionary.yml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    Dict x(c.make);
    testing::internal::GetCapturedStderr();
    std::string shown = x.d->unread.toStdString();
    // rfind with position 0 matches at the start only, so this tests for a prefix.
    EXPECT_EQ(shown.rfind("dictionary.yml could not be read: ", 0), 0u) << shown;
    EXPECT_NE(shown.find((x.library() / "dictionary.yml").string()), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.says), std::string::npos) << shown;
    EXPECT_EQ(x.flagged(), std::vector<std::string>{});
  }

  Dict missing([](const fs::path& lib) { fs::remove(lib / "dictionary.yml"); });
  EXPECT_EQ(missing.d->unread, "");
  EXPECT_FALSE(missing.screen().error);
  // With no dictionary, the names it would know are flagged.
  EXPECT_EQ(missing.flagged().size(), 6u);
}

TEST(DictionaryIntents, IgnoreAndAnIgnoredListThatDoesNotRead) {
  Dict x;
  // Case does not matter: the capitals remove Grafana from both recordings, so the count goes from
  // 5 to 3. The word is stored in lower case and sorted in before "okay".
  emit x.d->ignore("GRAFANA");
  for (const auto& f : x.flagged()) EXPECT_EQ(f.find("Grafana"), std::string::npos) << f;
  EXPECT_EQ(slurp(x.library() / "dictionary-ignored.json"), "[\n  \"grafana\",\n  \"okay\"\n]");
  EXPECT_EQ(x.rows()[0], "flagged|Flagged in recordings|3");

  Dict y;
  // Broken after the load, so the application meets the bad file when it comes to add a word. It
  // then leaves the text as it is, since writing a new list over it would lose the words it held.
  spit(y.library() / "dictionary-ignored.json", "[\"okay\", ");
  emit y.d->pick("flagged");
  auto flagged = y.flagged();
  testing::internal::CaptureStderr();
  emit y.d->ignore("mulch");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(slurp(y.library() / "dictionary-ignored.json"), "[\"okay\", ");
  EXPECT_EQ(y.flagged(), flagged);
  EXPECT_TRUE(err.starts_with("Could not save: ")) << err;
  EXPECT_TRUE(y.toast().startsWith("Could not save: ")) << y.toast().toStdString();
}

// The words come from the loaded recordings: one the analysis adds shows
// after the recording is read again, also with mistyped keys beside it.
TEST(DictionaryIntents, AFlaggedWordAppearsAfterAReload) {
  Dict x;
  // Neither the number under folder nor the one under spelling may cost the word its place: heard
  // is the part that has to be read.
  spit(x.library() / kMemo / "analysis.json",
       R"({"folder": 3, "unknown_terms": [{"heard": "compost", "spelling": 7}]})");
  // The recording is read again first and the screen filled after it, so that the list shows the
  // new word. It comes last because this recording's words follow those of the other.
  x.s().c().reload(kMemo);
  x.s().c().show();
  EXPECT_EQ(x.flagged().back(), std::string(kMemo) + ":compost");
}

TEST(DictionaryIntents, HasPeopleFollowsTheDictionary) {
  // Starting without a dictionary gives a list with no people, so the flag can be seen to turn on.
  // Saving the first person on the dictionary screen has to update the speakers' data too, without
  // that screen being opened.
  Dict x([](const fs::path& lib) { fs::remove(lib / "dictionary.yml"); });
  auto* speakers = x.s().g().find<SpeakersData>();
  EXPECT_FALSE(speakers->has_people);
  emit x.d->add("person");
  emit x.d->edit("name", "Ana");
  emit x.d->save();
  EXPECT_TRUE(speakers->has_people);
}
