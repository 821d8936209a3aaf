import QtQuick
import Kavro.Window
import Kavro.Calendar

// The window's one calendar pop-over, 360 wide, holding the calendar event
// panel with the pointer at 180. An access button leaves it open; an event
// or "No event for this recording" closes it before the logic is told.
Popover {
    id: root

    readonly property int access: Note.calendar_access
    readonly property var events: Note.events
    readonly property real arrow_x: 180

    width: 360

    // An access button's key.
    function button(label) {
        Note.calendar_button(label)
    }

    function no_event() {
        close()
        Note.menu_picked("calendar", "none")
    }

    // An event row, by its id ("event=" and the event's identifier).
    function pick(id) {
        close()
        Note.menu_picked("calendar", id)
    }

    CalendarPanel {
        anchors.fill: parent
        access: root.access
        events: root.events
        folder: Note.calendar_folder
        arrow_x: root.arrow_x
        onButton: (key) => root.button(key)
        onNo_event: root.no_event()
        onPick: (id) => root.pick(id)
    }
}
