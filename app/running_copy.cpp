#include "app/running_copy.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <fmt/format.h>

#include "app/controller.h"
#include "core/strings.h"

Q_LOGGING_CATEGORY(copy_log, "kavro.copy", QtWarningMsg)

namespace fs = std::filesystem;

namespace running_copy {

namespace {

fs::path comparable(const fs::path& p) {
  std::error_code ec;
  fs::path out = fs::weakly_canonical(fs::absolute(p, ec), ec);
  return ec ? p : out;
}

// On X11 the launcher shows that a start is on its way until the started
// program says it is done ("remove" with the start's id, the startup
// notification protocol): Qt says it for its own start only, so a start
// handed over is said done here, from a window of our own.
void end_launch_feedback(const std::string& id) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* xc = x11->connection();
  auto atom = [xc](const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(xc, xcb_intern_atom(xc, 0, std::strlen(name), name), nullptr);
    xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
  };
  xcb_atom_t begin = atom("_NET_STARTUP_INFO_BEGIN"), more = atom("_NET_STARTUP_INFO");
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(xc)).data->root;
  xcb_window_t from = xcb_generate_id(xc);
  xcb_create_window(xc, XCB_COPY_FROM_PARENT, from, root, -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  // The id is printable ASCII without blanks; quotes and backslashes escaped all the same.
  std::string message = "remove: ID=\"";
  for (char ch : id) {
    if (ch == '"' || ch == '\\') message += '\\';
    message += ch;
  }
  message += "\"";
  message.push_back('\0');
  for (std::size_t at = 0; at < message.size(); at += 20) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 8;
    e.window = from;
    e.type = at == 0 ? begin : more;
    std::memcpy(e.data.data8, message.data() + at, std::min<std::size_t>(20, message.size() - at));
    xcb_send_event(xc, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&e));
  }
  xcb_destroy_window(xc, from);
  xcb_flush(xc);
}

// The window raised with the token a later start was given: on Wayland the
// compositor lets a window come forward only with one; Qt's Wayland shell
// takes it from XDG_ACTIVATION_TOKEN when the window asks to be activated,
// and clears it.
void raise_with(Controller& c, const std::vector<one_copy::Token>& tokens) {
  bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  for (const one_copy::Token& t : tokens)
    if (wayland && t.kind == "XDG_ACTIVATION_TOKEN") qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(t.value));
  c.bring_forward();
  if (wayland) qunsetenv("XDG_ACTIVATION_TOKEN");  // never handed on to a child
  for (const one_copy::Token& t : tokens)
    if (t.kind == "DESKTOP_STARTUP_ID") end_launch_feedback(t.value);
}

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

bool hand_over(const fs::path& library, one_copy::Claim& held) {
  std::string why;
  auto runtime = one_copy::runtime_folder(&why);
  if (!runtime) {
    if (!why.empty()) say(fmt::format("Could not look for a running kavro: {}.", why));
    return false;
  }
  held = one_copy::claim(*runtime, std::chrono::seconds(2), one_copy::tokens_from_environment());
  if (!held.note.empty()) say(held.note);
  if (held.kind != one_copy::Claim::Kind::Answered) return false;
  if (comparable(held.library) != comparable(library))
    // The running copy's answer is shown as a quoted literal: whatever it
    // holds reaches the terminal as plain text.
    say(fmt::format("kavro is already running on the library {}: {} was not opened.", strings::quoted(held.library),
                    library.string()));
  return true;
}

void serve(one_copy::Claim& held, const fs::path& library, std::weak_ptr<Controller> weak) {
  if (held.kind != one_copy::Claim::Kind::Owner || !QCoreApplication::instance()) return;
  std::string answer = comparable(library).string();
  // Owned by the application object, so it goes before the socket closes.
  auto* notifier = new QSocketNotifier(held.socket.get(), QSocketNotifier::Read, QCoreApplication::instance());
  int fd = held.socket.get();
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd, answer, weak] {
    std::vector<one_copy::Token> tokens;
    if (one_copy::answer(fd, answer, &tokens) == 0) return;
    auto c = weak.lock();
    if (tokens.empty()) {
      qCDebug(copy_log) << "brought forward by another start";
      if (c) c->bring_forward();
      return;
    }
    std::string handed;
    for (const one_copy::Token& t : tokens) handed += " " + t.kind + "=" + t.value;
    qCDebug(copy_log).noquote() << "brought forward by another start with" + QString::fromStdString(handed);
    if (c) raise_with(*c, tokens);
  });
}

}  // namespace running_copy
