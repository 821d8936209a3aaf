/*
 * Turns a screen text from its Mac wording into the Linux one, and reports Mac wording that is
 * left. here() tries the whole-text table first and stops on a hit; otherwise it replaces known
 * sentences and hands the result to a left-to-right phrase scan, where phrase_at() finds a phrase
 * and replaced() fits its first letter. mac_word() is a separate check that leaves the caller's
 * text alone. The tables are constants, so no call affects a later one.
 */
#include "core/linux_words.h"

#include <array>

namespace linux_words {

namespace {

// The scan takes the first entry that fits at a position, so a longer phrase must stand before a
// shorter one it begins with. With "Voice Memos" placed first, "Voice Memos on your iPhone" would
// come out as "Sound Recorder on your iPhone".
constexpr std::array kPhrases{
    Word{"A closed MacBook's is off", "A closed laptop's is off"},
    Word{"In the menu bar only", "In the tray only"},
    Word{"Show in Finder", "Show in Files"},
    Word{"Voice Memos on your iPhone", "Sound Recorder"},
    Word{"Voice Memos", "Sound Recorder"},
    Word{"from iPhone", "from Sound Recorder"},
    Word{"on iPhone", "in Sound Recorder"},
    Word{"On this Mac", "On this computer"},
    Word{"this Mac", "this computer"},
    Word{"the Mac", "the computer"},
    Word{"the update's disk image", "the update archive"},
    Word{"disk image", "update archive"},
    Word{"Keychain", "keyring"},
    Word{"⌘Return", "Ctrl+Return"},
    Word{"⇧⌘", "Ctrl+Shift+"},
    Word{"⌘↩", "Ctrl+Return"},
    Word{"⌘←", "Ctrl+Left"},
    Word{"⌘→", "Ctrl+Right"},
    Word{"⌘", "Ctrl+"},
};

constexpr std::array kSentences{
    Word{"Allow it in System Settings › Privacy & Security › Microphone.", ""},
    Word{"macOS then asks you to allow the microphone and system audio recording.", ""},
    Word{"Turn on Voice Memos in iCloud on your iPhone and this Mac.", ""},
    Word{"only in iCloud: open it in Voice Memos to download it", "the file is empty"},
    Word{"Give it Full Disk Access in System Settings › Privacy & Security.", "Check that kavro may read that folder."},
    Word{"Give it Full Disk Access.", "Check that kavro may read that folder."},
    Word{"Calendar access is off. Turn it on in System Settings › Privacy & Security › Calendars.",
         "The calendars folder {} can't be read."},
    Word{"Access is off. Turn it on in System Settings › Privacy & Security › Calendars.",
         "The calendars folder {} can't be read."},
    Word{"Reading your calendars needs macOS: there is no calendar to match with on this system yet.",
         "Calendars are read from the .ics files in {}: there is no calendar there yet."},
};

constexpr std::array kWholeTexts{
    Word{"Mac", "Computer"},  // the second level meter
    // The calendar's settings button; the Full Disk Access one has no
    // counterpart here and is not shown. Its callback key stays the same.
    Word{"Open System Settings", "Open Calendars Folder"},
    // Open at login outside an installed tree.
    Word{"Only kavro installed as an app can open at login: this copy runs outside an app bundle.",
         "Only an installed kavro can open at login: this copy runs from its build folder."},
};

constexpr std::array<std::string_view, 1> kKept{"MacBook Pro Microphone"};

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
// ASCII letters only: a byte of an accented letter counts as no letter, so it does not block a
// match next to it.
bool is_letter(char c) { return is_lower(c) || is_upper(c); }
char lower(char c) { return is_upper(c) ? char(c - 'A' + 'a') : c; }
char upper(char c) { return is_lower(c) ? char(c - 'a' + 'A') : c; }

bool sentence_start(std::string_view text, std::size_t at) {
  std::string_view before = text.substr(0, at);
  while (!before.empty() && before.back() == ' ') before.remove_suffix(1);
  return before.empty() || before.back() == '.' || before.back() == '!' || before.back() == '?' ||
         before.back() == '\n';
}

// The phrase stands at `at`: its first letter in either case, the rest as
// written, and no letter glued to a word at either end.
bool phrase_at(std::string_view text, std::size_t at, std::string_view phrase) {
  // Needs at to be no greater than text.size(), as the subtraction is unsigned; the check also
  // keeps the reads below in range.
  if (text.size() - at < phrase.size()) return false;
  if (lower(text[at]) != lower(phrase[0]) || text.substr(at + 1, phrase.size() - 1) != phrase.substr(1)) return false;
  if (is_letter(phrase.front()) && at > 0 && is_letter(text[at - 1])) return false;
  std::size_t end = at + phrase.size();
  // The apostrophe in "this Mac's" is no letter and lets the phrase match, while the s in "disk
  // images" blocks "disk image".
  if (is_letter(phrase.back()) && end < text.size() && is_lower(text[end])) return false;
  return true;
}

std::string replaced(const Word& w, std::string_view text, std::size_t at) {
  std::string out(w.here);
  if (out.empty() || !is_letter(w.mac[0])) return out;
  // For the entry "Keychain" there are three outcomes: "keychain" gives "keyring", "Keychain"
  // opening a sentence gives "Keyring", and "Keychain" further in keeps the table's "keyring".
  bool found_upper = is_upper(text[at]);
  if (is_lower(w.mac[0]))
    out[0] = found_upper ? upper(out[0]) : lower(out[0]);
  else if (!found_upper)
    out[0] = lower(out[0]);
  else if (sentence_start(text, at))
    out[0] = upper(out[0]);
  return out;
}

std::string with_sentences(std::string text) {
  for (const Word& w : kSentences) {
    for (std::size_t at = text.find(w.mac); at != std::string::npos; at = text.find(w.mac, at)) {
      std::size_t from = at, to = at + w.mac.size();
      // A dropped sentence takes one blank with it, the one before or else the one after, so its
      // neighbours don't end up two blanks apart.
      if (w.here.empty()) {
        if (from > 0 && text[from - 1] == ' ')
          --from;
        else if (to < text.size() && text[to] == ' ')
          ++to;
      }
      text.replace(from, to - from, w.here);
      // Continues behind the inserted text, so a replacement is not searched again for the same
      // sentence.
      at = from + w.here.size();
    }
  }
  return text;
}

std::string with_phrases(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const Word* hit = nullptr;
    for (const Word& w : kPhrases)
      if (phrase_at(text, at, w.mac)) {
        hit = &w;
        break;
      }
    if (!hit) {
      out += text[at++];
      continue;
    }
    out += replaced(*hit, text, at);
    at += hit->mac.size();
  }
  return out;
}

}  // namespace

std::span<const Word> phrases() { return kPhrases; }
std::span<const Word> sentences() { return kSentences; }
std::span<const Word> whole_texts() { return kWholeTexts; }
std::span<const std::string_view> kept_names() { return kKept; }

std::string here(std::string_view text) {
  for (const Word& w : kWholeTexts)
    if (text == w.mac) return std::string(w.here);
  // Sentences go first because the phrase pass would break them up: once "Voice Memos" has become
  // "Sound Recorder", the sentence about turning it on in iCloud is no longer found.
  return with_phrases(with_sentences(std::string(text)));
}

std::string_view mac_word(std::string_view text) {
  // Kept names are blanked out in a copy, so the Mac in "MacBook Pro Microphone" is not reported.
  // What is returned views a literal, not this copy, and stays valid.
  std::string blanked(text);
  for (std::string_view name : kKept)
    for (std::size_t at = blanked.find(name); at != std::string::npos; at = blanked.find(name, at))
      blanked.replace(at, name.size(), std::string(name.size(), ' '));
  // The result follows the order of this list, not of the text: "the Mac's Finder" gives "Finder".
  for (std::string_view w :
       {"macOS", "System Settings", "Finder", "Keychain", "keychain", "Full Disk Access", "disk image", "app bundle",
        "Voice Memos", "iCloud", "iPhone", "⌘"})
    if (blanked.find(w) != std::string::npos) return w;
  // "Mac" as a word or a name's start ("Mac's", "MacBook"), not "Machine".
  for (std::size_t at = blanked.find("Mac"); at != std::string::npos; at = blanked.find("Mac", at + 1)) {
    bool glued_before = at > 0 && is_letter(blanked[at - 1]);
    bool glued_after = at + 3 < blanked.size() && is_lower(blanked[at + 3]);
    if (!glued_before && !glued_after) return "Mac";
  }
  return {};
}

}  // namespace linux_words
