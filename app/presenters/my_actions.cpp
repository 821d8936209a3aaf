#include "app/presenters/my_actions.h"

#include <fmt/format.h>

#include <optional>

#include "app/controller.h"
#include "app/model/user_state.h"
#include "app/presenters/list.h"

namespace actions {

ActionLine row(const Line& l) {
  ActionLine a;
  a.meta = q(l.meta);
  a.key = q(l.key);
  a.tag = q(l.tag);
  a.recording = q(l.recording);
  a.text = q(l.text);
  a.time = q(l.time);
  a.at = float(l.at);
  a.done = l.done;
  a.head = l.head;
  a.mine = l.mine;
  return a;
}

}  // namespace actions

void MyActionsPresenter::show(const presenters::State& s, Globals& g) {
  const view::State& v = s.view;
  QVariantList lines;
  if (v.sidebar.kind == library::Sidebar::Actions) {
    for (const auto& l : actions::lines(v.recordings, v.screens.show_done, moment::today()))
      lines.push_back(QVariant::fromValue(actions::row(l)));
  }
  g.my_actions->lines->update(std::move(lines), [](const QVariant& row) {
    auto l = row.value<ActionLine>();
    return l.recording + '/' + l.key;
  });
  // The count of open actions is the sum of each recording's open actions.
  PUT(g.my_actions, open_count, int(s.counts().open_actions));
  PUT(g.my_actions, show_done, v.screens.show_done);
}

Result<> MyActionsPresenter::connect(Globals& g) {
  auto weak = self(this);
  MyActions* m = g.my_actions;
  QObject::connect(m, &MyActions::toggle_show_done, m, presenters::bind(weak, &MyActionsPresenter::toggle_show_done));
  QObject::connect(m, &MyActions::tick, m, presenters::bind(weak, &MyActionsPresenter::tick));
  QObject::connect(m, &MyActions::open_recording, m, presenters::bind(weak, &MyActionsPresenter::open_at));
  return {};
}

void MyActionsPresenter::toggle_show_done() {
  {
    auto v = c.view.write();
    v->screens.show_done = !v->screens.show_done;
  }
  c.show();
}

// The loaded state changes only once state.json is written; a failure shows a
// toast that stays and leaves the line as it was.
void MyActionsPresenter::tick(const std::string& recording, const std::string& key, bool done) {
  std::optional<std::string> failed;
  {
    auto v = c.view.write();
    if (Recording* r = v->find(recording))
      if (auto saved = state_file::set_done(*r, key, done); !saved)
        failed = fmt::format("Could not save: {:#}", saved.error());
  }
  if (failed) {
    fmt::print(stderr, "{}\n", *failed);
    c.say(*failed);
  }
  c.show();
}

void MyActionsPresenter::open_at(const std::string& recording, double seconds) {
  c.presenter<ListPresenter>().open(recording, seconds >= 0 ? std::optional<double>(seconds) : std::nullopt);
}
