import QtQuick
import Kavro.Window

// The window's one calendar pop-over, 360 wide. The event panel in its slot
// binds access, events and arrow_x and reports through button, no_event and
// pick; a choice closes the pop-over before the logic is told.
Popover {
    id: root

    readonly property int access: Note.calendar_access
    readonly property var events: Note.events
    readonly property real arrow_x: 180

    width: 360

    // An access button: the pop-over stays open.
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
}
