#include "app/presenters/all.h"

#include "app/presenters/calls.h"
#include "app/presenters/my_actions.h"
#include "app/presenters/dictionary.h"
#include "app/presenters/list.h"
#include "app/presenters/menus.h"
#include "app/presenters/models.h"
#include "app/presenters/note.h"
#include "app/presenters/queue.h"
#include "app/presenters/sheets.h"
#include "app/presenters/updater.h"

namespace presenters {

std::vector<std::unique_ptr<Presenter>> all(Controller& c) {
  std::vector<std::unique_ptr<Presenter>> p;
  p.push_back(std::make_unique<ListPresenter>(c));
  p.push_back(std::make_unique<MyActionsPresenter>(c));
  p.push_back(std::make_unique<DictionaryPresenter>(c));
  p.push_back(std::make_unique<SheetsPresenter>(c));
  p.push_back(std::make_unique<UpdaterPresenter>(c));
  p.push_back(std::make_unique<NotePresenter>(c));
  p.push_back(std::make_unique<ModelsPresenter>(c));
  p.push_back(std::make_unique<QueuePresenter>(c));
  p.push_back(std::make_unique<CallsPresenter>(c));
  // The menus last: they read what the others settled.
  p.push_back(std::make_unique<MenuPresenter>(c));
  return p;
}

}  // namespace presenters
