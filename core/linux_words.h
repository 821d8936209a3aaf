// The words that name the Mac, macOS or its programs, and what a screen on
// this computer says in their place: one table for every text a screen shows.
// The texts are written in their Linux form where they are made; the tests
// hold each against this table. What other programs read (stored values,
// menu and callback keys) keeps its own words.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace linux_words {

struct Word {
  std::string_view mac;   // as a Mac would put it
  std::string_view here;  // what a screen here shows; empty: dropped
};

// Phrases replaced wherever they stand, longest first. A lower-case first
// letter matches either case and the replacement keeps the case found (so
// "the Mac" also turns "The Mac's" into "The computer's"); an upper-case one
// (a name, as "Keychain") matches either case too, and the replacement is
// capitalised only at the start of a sentence.
std::span<const Word> phrases();

// Whole sentences that send the user to a macOS setting or say what macOS
// does, replaced by what happens here or dropped (with the blank before it).
// A "{}" in a replacement is the calendars folder, filled in by the caller.
std::span<const Word> sentences();

// Whole texts: a text that is exactly the first is shown as the second.
std::span<const Word> whole_texts();

// Names that hold a Mac word and are kept as they are.
std::span<const std::string_view> kept_names();

// The text in its Linux form: whole texts, then sentences, then phrases.
std::string here(std::string_view text);

// The first Mac word ("Mac" as a word or a name's start, "macOS", "Finder",
// "Keychain" or "keychain", "System Settings", "Full Disk Access", "app
// bundle", "disk image", "Voice Memos", "iCloud", "iPhone", "⌘") that the text
// still holds outside the kept names; empty when there is none.
std::string_view mac_word(std::string_view text);

}  // namespace linux_words
