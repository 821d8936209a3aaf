/*
 * Plays a script of steps against the live Controller and writes pictures of its windows as PNG
 * files. run waits 600 ms and for any library read still going on, then play performs one step per
 * call and schedules the next with a timer, so the event loop can update the screens between
 * steps. Each step is a word and an argument; perform turns the word into a presenter call, a
 * state change or a print, and hands a word it does not know to the sheets. After the last step a
 * final picture is taken and the program quits.
 */
#include "app/snapshot.h"
#include "app/util.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <QCoreApplication>
#include <QImage>
#include <QTimer>
#include <fmt/format.h>

#include "app/controller.h"
#include "app/model/user_state.h"
#include "app/presenters/calendar.h"
#include "app/presenters/calls.h"
#include "app/presenters/claude.h"
#include "app/presenters/dictionary.h"
#include "app/presenters/folder.h"
#include "app/presenters/list.h"
#include "app/presenters/note.h"
#include "app/presenters/settings.h"
#include "app/presenters/sheets.h"
#include "app/presenters/updater.h"
#include "app/note/fixes.h"
#include "core/note.h"
#include "core/strings.h"
#include "core/unicode.h"
#include "platform/desktop_open.h"

namespace {

using strings::trim;

// The made-up call's warning of a step, or none for another word.
std::optional<std::uint8_t> demo_warning(std::string_view word) {
  // kDemoNoWarning is a value of its own, a call without a warning; nullopt means that the word is
  // no demo step at all, and perform then tries its other words.
  if (word == "calllive") return CallsState::kDemoNoWarning;
  if (word == "callmiclost") return std::uint8_t(record::RecorderWarning::MicNotRecorded);
  if (word == "callmicsilent") return std::uint8_t(record::RecorderWarning::MicSilent);
  if (word == "callsilent") return std::uint8_t(record::RecorderWarning::NoMacSound);
  return std::nullopt;
}

// The whole text as a number, or none.
template <class T>
std::optional<T> number(std::string_view text) {
  T value{};
  // from_chars skips no leading space and ignores the locale, and the end check refuses leftovers:
  // "12" reads, while "12px", " 12" and an empty text give none.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The doubts of every loaded recording, as the note screen splits them:
// the proposed fixes, then the doubts left as warnings.
void print_doubts(Controller& c) {
  auto n = c.note.read();
  auto v = c.view.read();
  for (const Recording& listed : v->recordings) {
    // The loop sees the recordings as const, so hold_note, which needs one it may change, gets a
    // clone.
    Recording r = Recording::clone(listed);
    recording::hold_note(r);
    std::size_t all = r.note ? r.note->doubts.size() : 0;
    doubts::Split split;
    // Until the vocabulary is loaded nothing can be split into fixes: every doubt then counts as a
    // warning and the fixes stay at 0.
    if (n->vocabulary.loaded)
      split = doubts::split(r, n->vocabulary.known, n->vocabulary.ignored);
    else if (r.note)
      split.left = r.note->doubts;
    fmt::print("== {} {} | fixes {} | warnings {} of {}\n", r.meta.id, Recording::title(r), split.fixes.size(),
               split.left.size(), all);
    for (const auto& line : doubts::report_lines(split)) fmt::print("   {}\n", line);
    auto names = note::names(r);
    for (const auto& d : split.left) {
      // The names are filled in before the cut, so the 100 characters are counted on the text with
      // its names in place.
      std::string filled = note::fill(d.text, names);
      // Cut to the first 100 characters.
      fmt::print("   WARN {}\n", filled.substr(0, unicode::offset_of(filled, 100)));
    }
  }
  // Standard output is buffered when it goes to a file or pipe; the flush keeps these lines in
  // order with what is printed to stderr.
  std::fflush(stdout);
}

// "a=b=c" cut at every "=".
std::vector<std::string> parts(std::string_view arg) {
  std::vector<std::string> out;
  for (;;) {
    // There is at least one piece, even for an empty text, and empty pieces are kept: "a=" gives
    // "a" and "".
    auto eq = arg.find('=');
    out.emplace_back(arg.substr(0, eq));
    if (eq == std::string_view::npos) return out;
    arg.remove_prefix(eq + 1);
  }
}

// A button number: decimal digits with an optional leading "+"; 0 otherwise.
int button(std::string_view text) {
  // from_chars accepts no leading "+", so it is taken off first. The sign check that follows also
  // refuses "+-3". "+2" gives 2, while "-1" and "2x" give 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '-') return 0;
  return number<int>(text).value_or(0);
}

// The dictionary screen's intents, as the screen sends them:
// "<intent>" or "<intent>=<first>" or "<intent>=<first>:<second>".
void dictionary_step(Controller& c, std::string_view arg) {
  // Only the first "=" and the first ":" after it separate, so the second value may hold more of
  // both: "edit=a:b:c" gives "a" and "b:c". Without a separator, the values after it are empty.
  auto eq = arg.find('=');
  std::string intent(arg.substr(0, eq));
  std::string rest(eq == std::string_view::npos ? std::string_view() : arg.substr(eq + 1));
  auto colon = rest.find(':');
  std::string first = rest.substr(0, colon), second = colon == std::string::npos ? "" : rest.substr(colon + 1);
  auto& d = c.presenter<DictionaryPresenter>();
  if (intent == "pick") d.pick(first);
  else if (intent == "add") d.add(first);
  else if (intent == "add_as_term") d.add_as_term(first);
  else if (intent == "edit") d.edit(first, second);
  else if (intent == "add_spelling") d.add_spelling(first, second);
  else if (intent == "set_kind") d.set_kind(first == "0" ? 0 : 1);
  else if (intent == "toggle_me") d.toggle_me();
  else if (intent == "search") d.search_edited(first);
  else if (intent == "save") d.save();
  else if (intent == "ignore") d.ignore(first);
  else fmt::print(stderr, "no dictionary step {}\n", intent);
}

// One step; false when no one knows its word.
bool perform(Controller& c, const std::string& prefix, std::string_view word, std::string_view arg) {
  std::string a(arg);
  if (word == "select") {
    // An empty id selects nothing.
    c.presenter<ListPresenter>().select(a.empty() ? std::nullopt : std::optional(a));
  } else if (word == "search") {
    c.presenter<ListPresenter>().search(a);
  } else if (word == "sidebar") {
    c.presenter<ListPresenter>().pick_sidebar(a);
  } else if (word == "toast") {
    c.say(a);
  } else if (word == "latest") {
    c.say_good("kavro 0.9.2 is the latest version.");
  } else if (word == "menu") {
    PUT(c.g().find<Note>(), open_menu, q(a));
  } else if (word == "pick") {
    // As the note header's menus send it.
    auto colon = arg.find(':');
    // play has already cut the step at its first colon, so "pick:menu:value" arrives here as
    // "menu:value" and is cut once more.
    std::string_view menu = arg.substr(0, colon);
    std::string_view value = colon == std::string_view::npos ? std::string_view() : arg.substr(colon + 1);
    emit c.g().find<Note>()->menu_picked(q(std::string(menu)), q(std::string(value)));
  } else if (word == "seek") {
    c.presenter<NotePresenter>().seek(number<double>(arg).value_or(0));
  } else if (word == "play") {
    c.presenter<NotePresenter>().toggle_play();
  } else if (word == "tick") {
    c.presenter<NotePresenter>().tick_action(a);
  } else if (word == "check") {
    c.presenter<NotePresenter>().toggle_checked(a);
  } else if (word == "doubts") {
    print_doubts(c);
  } else if (word == "said") {
    c.presenter<NotePresenter>().show_said();
  } else if (word == "section") {
    c.presenter<NotePresenter>().show_section(a);
  } else if (word == "end") {
    c.presenter<NotePresenter>().show_section("doubts");
  } else if (word == "fix") {
    // The last "=" separates the button number, so the text before it may contain others: "x=y=2"
    // presses button 2 of "x=y". Without any "=" the button is 0.
    auto eq = arg.rfind('=');
    if (eq == std::string_view::npos)
      c.presenter<NotePresenter>().fix_button(a, 0);
    else
      c.presenter<NotePresenter>().fix_button(std::string(arg.substr(0, eq)), button(arg.substr(eq + 1)));
  } else if (word == "correct") {
    auto eq = arg.find('=');
    std::string wrong(arg.substr(0, eq));
    std::string right(eq == std::string_view::npos ? std::string_view() : arg.substr(eq + 1));
    c.presenter<NotePresenter>().open_correction("title", "", std::pair(wrong, right));
    PUT(c.g().find<Note>(), header_note, QStringLiteral("title"));
  } else if (word == "correctit") {
    c.presenter<NotePresenter>().open_correction("warning", a);
  } else if (word == "replace") {
    std::vector<std::string> p = parts(arg);
    std::optional<std::string> id = c.view.read()->selected;
    if (p.size() >= 2 && id) {
      // The kind is 2 when no third part is given, 0 for "person" and 1 for any other word:
      // "replace:Jon=John=person" sends 0. With fewer than two parts, or with no recording
      // selected, the step does nothing.
      int code = p.size() < 3 ? 2 : p[2] == "person" ? 0 : 1;
      bool stored = c.presenter<NotePresenter>().correct(*id, p[0], p[1], code);
      fmt::print("corrected: {}\n", stored);
      std::fflush(stdout);
      c.show();
    }
  } else if (word == "undofix") {
    c.presenter<NotePresenter>().undo_fix();
  } else if (word == "undocorrect") {
    c.presenter<NotePresenter>().undo_correction();
  } else if (word == "showdone") {
    c.view.write()->screens.show_done = true;
    c.show();
  } else if (word == "infolder") {
    auto eq = arg.find('=');
    if (eq == std::string_view::npos) return true;
    {
      // The inner block ends the write handle's life before c.show() runs. An id that is not found
      // changes nothing, and an argument that ends in "=" stores an empty folder name.
      auto v = c.view.write();
      if (Recording* r = v->find(arg.substr(0, eq))) r->state.edit().folder = std::string(arg.substr(eq + 1));
    }
    c.show();
  } else if (word == "fakefolder") {
    // The name is added only when the list does not hold it yet, so repeating the step leaves one
    // entry.
    if (!a.empty()) {
      auto v = c.view.write();
      auto& folders = v->prefs.folders;
      if (std::find(folders.begin(), folders.end(), a) == folders.end()) folders.push_back(a);
    }
    c.show();
  } else if (word == "pref") {
    // A preference set in memory ("pref:claudeConnection=api", "true" and
    // "false" as switches: "pref:queuePaused=true"); snapshot mode reads no
    // preferences file and writes none.
    auto eq = arg.find('=');
    if (eq == std::string_view::npos) return true;
    std::string_view value = arg.substr(eq + 1);
    // Only the exact words "true" and "false" become booleans; any other value is stored as a
    // string, a number included. The write handle is a temporary that is gone at the end of this
    // statement, before the screens are shown again.
    c.view.write()->prefs.set(arg.substr(0, eq), value == "true"    ? Json(true)
                                                 : value == "false" ? Json(false)
                                                                    : Json(std::string(value)));
    c.show();
  } else if (word == "editfolder") {
    c.presenter<FolderPresenter>().open(a);
  } else if (word == "droptarget") {
    // The step names a sidebar key; a folder entry's drop key is its bare name.
    PUT(c.g().find<Drags>(), target, q(a.starts_with("folder=") ? a.substr(7) : std::string()));
  } else if (word == "claude") {
    c.presenter<ClaudePresenter>().show_claude_stage(a);
  } else if (word == "update") {
    c.presenter<UpdaterPresenter>().show_update(a);
  } else if (word == "calendar") {
    c.presenter<CalendarPresenter>().show_calendar_access(a);
  } else if (word == "events") {
    c.presenter<CalendarPresenter>().print_events();
  } else if (word == "updatesheet") {
    c.presenter<UpdaterPresenter>().show_update_sheet(a);
  } else if (word == "callstart") {
    c.presenter<CallsPresenter>().start_call();
  } else if (word == "callstop") {
    c.presenter<CallsPresenter>().stop();
  } else if (auto demo = demo_warning(word)) {
    // The demo value has to be in place before show_call, which puts the call on the screen.
    c.calls.write()->demo = *demo;
    c.presenter<CallsPresenter>().show_call();
  } else if (word == "callnotice") {
    PUT(c.g().find<Calls>(), notice_visible, true);
    c.presenter<CallsPresenter>().show_call();
  } else if (word == "micmenu") {
    c.presenter<CallsPresenter>().list_mics();
    PUT(c.g().find<Calls>(), mic_menu_requested, true);
    c.presenter<CallsPresenter>().show_call();
  } else if (word == "settings") {
    // The form scrolled to the length given, 0 when it does not read.
    auto& settings = c.presenter<SettingsPresenter>();
    settings.open_settings();
    settings.scroll_to(number<double>(arg).value_or(0));
  } else if (word == "apikey") {
    c.presenter<SettingsPresenter>().open_key_field();
  } else if (word == "say") {
    // Spoken by espeak-ng; "--" keeps a text that starts with "-" a text.
    if (auto said = platform::start_detached("/usr/bin/espeak-ng", {"--", a}); !said)
      fmt::print(stderr, "Could not say it: {:#}\n", said.error());
  } else if (word == "size") {
    // An argument that does not read as a size leaves the window as it is. Fractions are rounded,
    // as resize takes whole numbers.
    if (auto s = snapshot::size(arg)) c.app->window()->resize(int(std::lround(s->first)), int(std::lround(s->second)));
  } else if (word == "wait") {
  } else if (word == "hold") {
    // The main thread held on purpose, as a blocking file would hold it.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::lround(snapshot::wait_seconds(arg) * 1000)));
  } else if (word == "dict") {
    dictionary_step(c, arg);
  } else if (word == "shot") {
    // With the prefix "out", the step "shot:list" writes "out-list-0.png". A picture that fails is
    // reported and the script goes on.
    if (auto shot = snapshot::shoot(c, prefix + "-" + a); !shot) fmt::print(stderr, "{:#}\n", shot.error());
  } else {
    return sheets::step(c, word, arg);
  }
  // True says that the word was known, not that the step had an effect.
  return true;
}

}  // namespace

namespace snapshot {

std::vector<std::string> script(const char* steps) {
  std::vector<std::string> out;
  // An unset variable arrives as null and gives an empty script, so play goes straight to the
  // final picture.
  if (!steps) return out;
  std::string_view s(steps);
  while (true) {
    auto semi = s.find(';');
    std::string_view piece = s.substr(0, semi);
    if (!piece.empty()) out.emplace_back(piece);
    // The piece after the last ";" has been kept by now, or dropped if empty: "a;;b;" gives "a"
    // and "b".
    if (semi == std::string_view::npos) break;
    s.remove_prefix(semi + 1);
  }
  return out;
}

// Both results are views into the step, so its string must outlive them. Only the first colon
// cuts, which lets an argument contain colons of its own.
std::pair<std::string_view, std::string_view> split(std::string_view step) {
  auto colon = step.find(':');
  if (colon == std::string_view::npos) return {step, {}};
  return {step.substr(0, colon), step.substr(colon + 1)};
}

std::optional<std::pair<float, float>> size(std::string_view text) {
  auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  // Spaces around either number are allowed, as in "1200 x 800". The cut is at the first "x", so
  // "1200x800x2" gives none because "800x2" is not a number.
  auto w = number<float>(trim(text.substr(0, x)));
  auto h = number<float>(trim(text.substr(x + 1)));
  if (!w || !h) return std::nullopt;
  return std::pair(*w, *h);
}

double wait_seconds(std::string_view argument) {
  // from_chars also reads "inf" and "nan" as numbers, hence the finite check. The upper limit is
  // one day in seconds: 86400 times 1000 still fits the int that play makes of it.
  auto s = number<double>(argument);
  // Negative, not-a-number or huge values have no sensible gap: 1 s.
  if (!s || !std::isfinite(*s) || *s < 0 || *s > 86400) return 1;
  return *s;
}

Result<> shoot(Controller& c, const std::string& name) {
  QQuickWindow* window = c.app->window();
  {
    // The settings window is only hidden when closed, so its existence is not enough: it is
    // pictured only while visible, and the main window otherwise.
    auto s = c.settings_window.read();
    if (*s && (*s)->window && (*s)->window->isVisible()) window = (*s)->window;
  }
  QImage picture = window->grabWindow();
  if (picture.isNull()) return Error("the window gave no picture").context("taking the window's picture");
  picture = picture.convertToFormat(QImage::Format_RGBA8888);
  std::string file = name + "-0.png";
  if (!picture.save(q(file), "PNG")) return Error("the PNG could not be written").context("writing {}", file);
  // The size is that of the picture in device pixels: a window of 1200x800 at scale 2 prints
  // 2400x1600.
  fmt::print("{}: {}x{}\n", file, picture.width(), picture.height());
  std::fflush(stdout);
  return {};
}

void play(std::shared_ptr<Controller> c, std::string prefix, std::shared_ptr<const std::vector<std::string>> steps,
          std::size_t n) {
  if (n >= steps->size()) {
    // The delay lets the last step's changes be drawn before the picture. The program quits even
    // when the picture fails.
    QTimer::singleShot(400, [c, prefix] {
      if (auto shot = shoot(*c, prefix); !shot) fmt::print(stderr, "{:#}\n", shot.error());
      QCoreApplication::quit();
    });
    return;
  }
  // The word and argument point into the script's own string, which the shared steps keep alive
  // for this whole call.
  auto [word, arg] = split((*steps)[n]);
  if (!perform(*c, prefix, word, arg)) {
    fmt::print(stderr, "step not played: {}\n", word);
    std::fflush(stderr);
  }
  // The wait step does its work here, as perform does nothing for it: "wait:0.25" makes the gap
  // 250 ms instead of 150.
  int gap = word == "wait" ? int(std::lround(wait_seconds(arg) * 1000)) : 150;
  // The timer calls play from the event loop, so the stack does not grow with the script. The
  // captured shared pointers keep the Controller and the steps alive until then.
  QTimer::singleShot(gap, [c, prefix, steps, n] { play(c, prefix, steps, n + 1); });
}

void run(const std::string& prefix, std::shared_ptr<Controller> c) {
  auto steps = std::make_shared<const std::vector<std::string>>(script(std::getenv("KAVRO_STEPS")));
  QTimer::singleShot(600, [c, prefix, steps] {
    // The steps see the library whole: a read still coming in is waited for.
    if (c->library_read.reading()) {
      c->library_read.wait_for_texts();
      c->show();
    }
    play(c, prefix, steps, 0);
  });
}

}  // namespace snapshot
