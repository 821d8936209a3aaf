/*
 * Fills the settings window's calendar part and saves what is edited there. Each handler ends in a
 * refresh of this window, so its controls come to show the preferences held, not the last click.
 * Filling may itself start a read of the calendars through calendar_view::access(), and the window
 * is refreshed once more when that lands.
 */
#include "app/presenters/calendar_settings.h"

#include <fmt/format.h>

#include "app/controller.h"
#include "app/presenters/save_prefs.h"
#include "app/model/calendar.h"
#include "app/presenters/calendar.h"

void CalendarSettingsPresenter::show(const presenters::State& s, Globals& g) {
  SettingsData* d = g.find<SettingsData>();
  int shown = calendar_view::access(c, false);
  PUT(d, calendar_access, shown);
  PUT(d, my_emails, q(s.view.prefs.my_emails));
  PUT(d, calendar_folder, q(calendar_view::folder_text(c)));
  QVariantList rows;
  // An override that says granted leaves the list empty too, so it doesn't bring up the calendars
  // of the machine.
  if (!c.calendar_access && shown == static_cast<int>(platform::CalendarAccess::Granted)) {
    std::set<std::string> excluded = calendar::excluded(s.view.prefs.values);
    // The preference names the calendars that are off, so one not seen before starts switched on.
    for (const CalendarChoice& ch : c.calendars.write()->calendars())
      rows.push_back(QVariant::fromValue(CalendarRow{
          .account = q(ch.account), .id = q(ch.id), .title = q(ch.title), .on = !excluded.contains(ch.id)}));
  }
  d->calendars->update(rows, "id");
}

Result<> CalendarSettingsPresenter::connect(Globals& g) {
  SettingsData* d = TRY(presenters::global<SettingsData>(g));
  auto weak = self(this);
  QObject::connect(d, &SettingsData::calendar_allow, d, presenters::bind(weak, &CalendarSettingsPresenter::allow));
  QObject::connect(d, &SettingsData::calendar_toggled, d, presenters::bind(weak, &CalendarSettingsPresenter::toggled));
  QObject::connect(d, &SettingsData::my_emails_edited, d,
                   presenters::bind(weak, &CalendarSettingsPresenter::emails_edited));
  return {};
}

// The label is the key calendar_button() compares, so both must change together. That handler
// starts the read; the refresh here shows what is known so far.
void CalendarSettingsPresenter::allow() {
  // The pop-over's presenter answers the main window's button.
  emit c.g().find<Note>()->calendar_button(QStringLiteral("Allow Calendar Access"));
  c.refresh(globals());
}

void CalendarSettingsPresenter::toggled(const std::string& id, bool on) {
  std::set<std::string> excluded = calendar::excluded(c.view.read()->prefs.values);
  write("excludedCalendars", calendar::excluded_after(std::move(excluded), id, on));
}

void CalendarSettingsPresenter::emails_edited(const std::string& text) {
  write("myEmails", calendar::normalised_emails(text));
}

void CalendarSettingsPresenter::write(const std::string& key, Json value) {
  // A failed save leaves what the file holds, so the row shows it.
  presenters::save_prefs(c, [&](Prefs& p) { p.set(key, value); }, &globals());
  c.refresh(globals());
}
