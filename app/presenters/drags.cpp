/*
 * Answers the window's questions about a drag and carries out the drop. connect hangs the answers
 * on the Drags global; text_of and paths_of unpack the drag data for them, and the model decides
 * whether it is a recording or audio. A recording ends in file, which changes the view, and audio
 * files end in put_in_line.
 */
#include "app/presenters/drags.h"

#include <algorithm>

#include <QUrl>
#include <QVariantMap>

#include <fmt/format.h>

#include "app/model/drags.h"
#include "app/model/filing.h"
#include "app/model/library_list.h"

namespace drags {

std::optional<std::string> text_of(const QVariant& data) {
  if (data.typeId() == QMetaType::QString) return data.toString().toStdString();
  QVariantMap map = data.toMap();
  auto it = map.find(QStringLiteral("text"));
  // Data without usable text gives no value, so the callers take it as no recording.
  if (it == map.end() || !it->isValid() || it->isNull()) return std::nullopt;
  return it->toString().toStdString();
}

std::vector<std::string> paths_of(const QVariant& data) {
  std::vector<std::string> out;
  for (const QVariant& v : data.toMap().value(QStringLiteral("urls")).toList()) {
    QUrl url = v.typeId() == QMetaType::QUrl ? v.toUrl() : QUrl(v.toString());
    out.push_back(url.isLocalFile() ? url.toLocalFile().toStdString() : std::string());
  }
  return out;
}

void file(Controller& c, const QString& folder, const QVariant& data) {
  auto text = text_of(data);
  // Foreign data leaves without even a refresh.
  if (!drags::recording(text)) return;
  // In snapshot mode the drop changes nothing and only the refresh runs.
  if (!c.snapshot) {
    std::optional<std::string> failure;
    {
      auto view = c.view.write();
      auto listed = library::folders(view->recordings, view->prefs.folders, view->prefs.folder_order);
      bool known = std::find(listed.begin(), listed.end(), folder.toStdString()) != listed.end();
      // An unlisted folder gives a null pointer here and the drop is passed over without a
      // message. Otherwise r points into the view's recordings, so the write guard has to last
      // through set_folder.
      if (Recording* r = known ? drags::loaded(view->recordings, text) : nullptr) {
        auto done = filing::set_folder(*r, folder.toStdString());
        if (!done) failure = fmt::format("Could not file the recording: {:#}", done.error());
      }
    }
    if (failure) c.say(*failure);
  }
  c.show();
}

void connect(MainWindow& window, WeakController weak, PutInLine put_in_line) {
  Drags* d = window.g.find<Drags>();
  d->on_payload = [](const QString& id) {
    return QVariant(QString::fromStdString(drags::payload(id.toStdString())));
  };
  d->on_is_recording = [](const QVariant& data) { return drags::recording(text_of(data)).has_value(); };
  // Without a queue to take them, no drop of files is accepted.
  d->on_has_audio = [can_queue = bool(put_in_line)](const QVariant& data) {
    return can_queue && !drags::audio(paths_of(data)).empty();
  };
  QObject::connect(d, &Drags::filed, d, presenters::bind(weak, &file));
  QObject::connect(d, &Drags::files_dropped, d, [weak, put_in_line](const QVariant& data) {
    auto files = drags::audio(paths_of(data));
    if (files.empty() || weak.expired() || !put_in_line) return;
    std::vector<std::pair<std::string, std::optional<double>>> line;
    // The duration is not known at the drop, so each file goes in without one.
    for (auto& f : files) line.emplace_back(std::move(f), std::nullopt);
    put_in_line(line);
  });
}

}  // namespace drags
