import QtQuick
import Kavro.Controls
import Kavro.Window

// Why no calendar can be read: the calendars folder cannot be read, or it
// holds no calendar yet.
Item {
    id: root

    implicitHeight: Math.max(38, note.block_height + 18)

    RowText {
        id: note
        objectName: "access_text"
        text: SettingsData.calendar_access === CalendarAccess.Refused
            ? "The calendars folder " + SettingsData.calendar_folder + " can't be read."
            : "Calendars are read from the .ics files in " + SettingsData.calendar_folder + ": there is no calendar there yet."
        x: 10
        y: 9
        width: Math.max(root.width - 20, 0)
        height: root.height - 18
    }
}
