/*
 * Checks the rewriting of Mac wording into its Linux form. here() maps a text to what a Linux
 * screen shows, with tables of phrases, sentences and whole texts behind it and kept names left as
 * they are. mac_word() is the counterpart: it returns a Mac word still present in a text, or an
 * empty string when it finds none. The first test fixes chosen results, the second walks the
 * tables themselves, and the third pins down what mac_word() finds.
 */
#include <gtest/gtest.h>

#include "core/linux_words.h"

using linux_words::here;
using linux_words::mac_word;

TEST(LinuxWords, MacTextsTakeTheirLinuxForm) {
  struct Case {
    const char* mac;
    const char* here;
  };
  // Some sentences are dropped rather than reworded, as the one about System Settings after "can't
  // use the microphone". Placeholders matter too: "Core Audio error {}" keeps its {}, while the
  // calendar access text gains one for the folder, which the Mac text does not have. MacBook turns
  // into laptop on its own but stays inside the device name MacBook Pro Microphone.
  const Case cases[] = {
      {"recorded on this Mac", "recorded on this computer"},
      {"on this Mac", "on this computer"},
      {"On this Mac", "On this computer"},
      {"Mac", "Computer"},
      {"Show in Finder", "Show in Files"},
      {"The Mac's sound isn't recording", "The computer's sound isn't recording"},
      {"kavro isn't recording the Mac's sound", "kavro isn't recording the computer's sound"},
      {"No sound from the Mac. Is the call playing on this Mac?",
       "No sound from the computer. Is the call playing on this computer?"},
      {"Your microphone sends no sound at all. A closed MacBook's is off: pick another one.",
       "Your microphone sends no sound at all. A closed laptop's is off: pick another one."},
      {"the Mac's sound can't be read (Core Audio error {}).", "the computer's sound can't be read (Core Audio error {})."},
      {"Wispr is not on this Mac ({})", "Wispr is not on this computer ({})"},
      {"kavro can't use the microphone. Allow it in System Settings › Privacy & Security › Microphone.",
       "kavro can't use the microphone."},
      {"The audio stays on this Mac. macOS then asks you to allow the microphone and system audio recording.",
       "The audio stays on this computer."},
      {"There is no Voice Memos folder on this Mac yet. Turn on Voice Memos in iCloud on your iPhone and this Mac.",
       "There is no Sound Recorder folder on this computer yet."},
      {"kavro can't read the Voice Memos folder. Give it Full Disk Access in System Settings › Privacy & Security.",
       "kavro can't read the Sound Recorder folder. Check that kavro may read that folder."},
      {"Calendar access is off. Turn it on in System Settings › Privacy & Security › Calendars.",
       "The calendars folder {} can't be read."},
      {"Reading your calendars needs macOS: there is no calendar to match with on this system yet.",
       "Calendars are read from the .ics files in {}: there is no calendar there yet."},
      {"Open System Settings", "Open Calendars Folder"},
      {"Billed to the key's account, kept in your Keychain.", "Billed to the key's account, kept in your keyring."},
      {"The keychain can't be reached: ", "The keyring can't be reached: "},
      {"Keychain items stay.", "Keyring items stay."},
      {"In the menu bar only, ready to record a call; the window stays closed until you open it.",
       "In the tray only, ready to record a call; the window stays closed until you open it."},
      {"the update's disk image could not be opened", "the update archive could not be opened"},
      {"the disk image holds no app", "the update archive holds no app"},
      {"⌘↩", "Ctrl+Return"},
      {"⇧⌘R", "Ctrl+Shift+R"},
      {"⌘,", "Ctrl+,"},
      {"picks up where it stopped if the Mac sleeps.", "picks up where it stopped if the computer sleeps."},
      // The memos app and where its memos come from.
      {"30 s · only in iCloud: open it in Voice Memos to download it", "30 s · the file is empty"},
      {"From Voice Memos · not in kavro yet", "From Sound Recorder · not in kavro yet"},
      {"record in Voice Memos on your iPhone: new", "record in Sound Recorder: new"},
      {"1 min · from iPhone", "1 min · from Sound Recorder"},
      // Left alone: other words that hold the letters, and the kept names.
      {"the Machine and Macintosh", "the Machine and Macintosh"},
      {"MacBook Pro Microphone", "MacBook Pro Microphone"},
      {"Macs", "Macs"},
      {"an iMac with a RAMdisk image", "an iMac with a RAMdisk image"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(here(c.mac), c.here) << c.mac;
    // here() must be stable on its own output: a text that passes through it twice may not change
    // again.
    EXPECT_EQ(here(c.here), c.here) << "a Linux text is left as it is: " << c.here;
  }
}

TEST(LinuxWords, EveryEntryChangesItsTextAndLeavesNoMacWord) {
  for (auto table : {linux_words::phrases(), linux_words::sentences(), linux_words::whole_texts()})
    for (const auto& w : table) {
      // An entry that leaves its own text unchanged would do nothing. The last of the three checks
      // looks at the full result of here() instead of the entry's own replacement, so it also
      // notices a Mac word left over when the two differ.
      EXPECT_NE(here(w.mac), w.mac) << w.mac;
      EXPECT_EQ(mac_word(w.here), "") << w.here;
      EXPECT_EQ(mac_word(here(w.mac)), "") << w.mac;
    }
  for (std::string_view name : linux_words::kept_names()) EXPECT_EQ(here(name), name);
}

TEST(LinuxWords, MacWordFindsWhatAScreenMustNotShow) {
  struct Case {
    const char* text;
    const char* word;
  };
  // With several candidates the result here is the one standing first: "Voice Memos, iCloud,
  // iPhone" gives Voice Memos. A kept name is passed over without ending the search, so "MacBook
  // Pro Microphone on this Mac" still gives Mac. Words inside longer ones do not count (Machine,
  // iMac), nor do the lower-case menu_finder and "iphone", though lower-case keychain does.
  const Case cases[] = {
      {"recorded on this Mac", "Mac"},
      {"The Mac's sound", "Mac"},
      {"A closed MacBook's is off", "Mac"},
      {"Mac", "Mac"},
      {"needs macOS", "macOS"},
      {"Show in Finder", "Finder"},
      {"kept in your Keychain.", "Keychain"},
      {"The keychain refused the key: ", "keychain"},
      {"Allow it in System Settings.", "System Settings"},
      {"Give it Full Disk Access.", "Full Disk Access"},
      {"the disk image holds no app", "disk image"},
      {"⌘K", "⌘"},
      {"recorded on this computer", ""},
      {"Settings…", ""},
      {"MacBook Pro Microphone", ""},
      {"MacBook Pro Microphone on this Mac", "Mac"},
      {"Machine", ""},
      {"iMac", ""},
      {"menu_finder", ""},
      {"Voice Memos, iCloud, iPhone", "Voice Memos"},
      {"only in iCloud", "iCloud"},
      {"from iPhone", "iPhone"},
      {"source \"iphone\"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(mac_word(c.text), c.word) << c.text;
}
