#include "app/presenters/all.h"

#include "app/presenters/add.h"
#include "app/presenters/alert.h"
#include "app/presenters/calendar.h"
#include "app/presenters/calls.h"
#include "app/presenters/claude.h"
#include "app/presenters/correction.h"
#include "app/presenters/dictionary.h"
#include "app/presenters/folder.h"
#include "app/presenters/list.h"
#include "app/presenters/menus.h"
#include "app/presenters/models.h"
#include "app/presenters/my_actions.h"
#include "app/presenters/note.h"
#include "app/presenters/queue.h"
#include "app/presenters/reprocess.h"
#include "app/presenters/settings.h"
#include "app/presenters/sheets.h"
#include "app/presenters/speakers.h"
#include "app/presenters/update.h"
#include "app/presenters/updater.h"

namespace presenters {

// One line per presenter, in the refresh order: the sidebar, list and My
// actions (the folder page is the list's), the note, the re-process sheet,
// the add list, the models, the menus last. A presenter that another holds
// comes before it.
void all(Window& main, Controller& c) {
  auto& list = main.add(std::make_unique<ListPresenter>(c));
  main.add(std::make_unique<MyActionsPresenter>(c));
  main.add(std::make_unique<DictionaryPresenter>(c));
  auto& alert = main.add(std::make_unique<AlertPresenter>(c));
  auto& speakers = main.add(std::make_unique<SpeakersPresenter>(c));
  // The settings window, which later presenters open and refresh.
  auto& settings = main.add(std::make_unique<SettingsPresenter>(c));
  auto& updater = main.add(std::make_unique<UpdaterPresenter>(c, settings));
  // The correction panel opens over the note.
  auto& correction = main.add(std::make_unique<CorrectionPresenter>(c));
  main.add(std::make_unique<NotePresenter>(c, correction));
  main.add(std::make_unique<CalendarPresenter>(c, settings));
  auto& reprocess = main.add(std::make_unique<ReprocessPresenter>(c));
  auto& add = main.add(std::make_unique<AddPresenter>(c));
  main.add(std::make_unique<UpdatePresenter>(c, updater));
  // Sheets.current names the open sheet once its own global is filled.
  main.add(std::make_unique<SheetsPresenter>(c, SheetsPresenter::Sheets{alert, speakers, reprocess, add}));
  // The folder page takes the list's place and asks the alert to delete.
  main.add(std::make_unique<FolderPresenter>(c, list, alert));
  main.add(std::make_unique<ModelsPresenter>(c));
  auto& claude = main.add(std::make_unique<ClaudePresenter>(c, settings));
  settings.attach(claude);
  // The heartbeat looks after the call first.
  auto& calls = main.add(std::make_unique<CallsPresenter>(c));
  main.add(std::make_unique<QueuePresenter>(c, QueuePresenter::Others{alert, calls, settings, updater, claude}));
  // The menus last: they read what the others settled.
  main.add(std::make_unique<MenuPresenter>(c, updater));
}

}  // namespace presenters
