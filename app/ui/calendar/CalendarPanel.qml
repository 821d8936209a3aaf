import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The calendar event card of the note header's pop-over: 360 wide, a pointer
// in its top 9 px at arrow_x, the title "Calendar event" and the parts the
// access state calls for: the way to access, the events with the linked one
// ticked, "No event for this recording" and the attendees note. Its implicit
// height is the column's preferred height; the host makes it that plus 9
// high. A part exists only while its state holds.
Item {
    id: root
    objectName: "calendar_panel"

    // The host's: false when the pop-over was moved off its anchor, where
    // the pointer would point at nothing.
    property bool pointed: true

    // CalendarAccess: NotAsked, Granted, Refused, NoCalendar; any other value
    // shows the title alone.
    property int access: 0
    // CalendarEvent rows, shown in their order.
    property var events: null
    property real arrow_x: 30
    // Where the calendars are read from, for the access texts.
    property string folder

    // An access button's key: "Allow Calendar Access", "Open System Settings".
    signal button(string key)
    signal no_event()
    signal pick(string id)

    readonly property int event_count: events ? (events.count !== undefined ? events.count : events.length) : 0
    // Cells start 18 below the content's top, 10 apart; 18 below the last.
    readonly property real column_height: hint.next - 10 + 18

    width: 360
    implicitWidth: 360
    implicitHeight: column_height

    Shadow {
        x: 0
        y: 9
        width: 360
        height: root.height
        radius: 10
        offset_y: 8
        blur: 24
        color: Theme.menu_shadow
    }
    Rectangle {
        objectName: "card"
        x: 0
        y: 9
        width: 360
        height: root.height
        radius: 10
        color: Theme.card
    }
    PopoverPointer {
        objectName: "pointer"
        visible: root.pointed
        x: root.arrow_x - 10
        y: 0
    }
    Rectangle {
        objectName: "outline"
        x: 0
        y: 9
        width: 360
        height: root.height
        radius: 10
        color: "transparent"
        border.width: 0.5
        border.color: Theme.menu_border
    }
    Rectangle {
        objectName: "seam"
        visible: root.pointed
        x: root.arrow_x - 9
        y: 9
        width: 18
        height: 1
        color: Theme.card
    }

    // The column, in the content area's coordinates (9 below the top). Each
    // cell starts at the one before's next: 10 below its end while it
    // exists, where it would start otherwise.
    Item {
        id: content
        objectName: "content"
        x: 0
        y: 9
        width: 360
        height: Math.max(root.height - 9, 0)

        Title {
            id: title
            objectName: "panel_title"
            readonly property real next: y + height + 10
            x: 18
            y: 18
            width: Math.max(natural_width, 324)
            text: "Calendar event"
            size: 15
        }
        Loader {
            id: intro
            objectName: "intro_text"
            readonly property real next: active ? y + height + 10 : y
            active: root.access === CalendarAccess.NotAsked
            visible: active
            x: 18
            y: title.next
            width: 324
            sourceComponent: Paragraph {
                width: 324
                text: "kavro can match this recording with the meeting in your calendar."
                color: Theme.secondary
            }
        }
        Loader {
            id: allow
            objectName: "allow_button"
            readonly property real next: active ? y + height + 10 : y
            active: root.access === CalendarAccess.NotAsked
            visible: active
            x: 18
            y: intro.next
            sourceComponent: PillButton {
                label: "Allow Calendar Access"
                primary: true
                onClicked: root.button("Allow Calendar Access")
            }
        }
        Loader {
            id: off
            objectName: "off_text"
            readonly property real next: active ? y + height + 10 : y
            active: root.access === CalendarAccess.Refused
            visible: active
            x: 18
            y: allow.next
            width: 324
            sourceComponent: Paragraph {
                width: 324
                text: "The calendars folder " + root.folder + " can't be read."
                color: Theme.secondary
            }
        }
        Loader {
            id: settings
            objectName: "settings_button"
            readonly property real next: active ? y + height + 10 : y
            active: root.access === CalendarAccess.Refused
            visible: active
            x: 18
            y: off.next
            sourceComponent: PillButton {
                label: "Open Calendars Folder"
                onClicked: root.button("Open System Settings")
            }
        }
        Loader {
            id: no_calendar
            objectName: "no_calendar_text"
            readonly property real next: active ? y + height + 10 : y
            active: root.access === CalendarAccess.NoCalendar
            visible: active
            x: 18
            y: settings.next
            width: 324
            sourceComponent: Paragraph {
                width: 324
                text: "Calendars are read from the .ics files in " + root.folder + ": there is no calendar there yet."
                color: Theme.secondary
            }
        }
        Loader {
            id: no_overlap
            objectName: "no_overlap_text"
            readonly property real next: active ? y + height + 10 : y
            active: root.access === CalendarAccess.Granted && root.event_count === 0
            visible: active
            x: 18
            y: no_calendar.next
            width: 324
            sourceComponent: Paragraph {
                width: 324
                text: "None of your events overlaps this recording."
                color: Theme.secondary
            }
        }
        // The list is a cell also when empty: its two gaps stay.
        Loader {
            id: rows
            objectName: "event_rows"
            readonly property real next: active ? y + height + 10 : y
            active: root.access === CalendarAccess.Granted
            visible: active
            x: 18
            y: no_overlap.next
            width: 324
            sourceComponent: Column {
                width: 324
                spacing: 10
                Repeater {
                    model: root.events
                    EventRow {
                        required property int index
                        required property var model
                        objectName: "event_row"
                        event: model
                        onPicked: (id) => root.pick(id)
                    }
                }
            }
        }
        Loader {
            id: none
            objectName: "none_link"
            readonly property real next: active ? y + height + 10 : y
            active: root.access === CalendarAccess.Granted || root.access === CalendarAccess.NoCalendar
            visible: active
            x: 18
            y: rows.next
            sourceComponent: LinkButton {
                text: "No event for this recording"
                color: Theme.secondary
                onClicked: root.no_event()
            }
        }
        Loader {
            id: hint
            objectName: "attendees_hint"
            readonly property real next: active ? y + height + 10 : y
            active: root.access === CalendarAccess.Granted || root.access === CalendarAccess.NoCalendar
            visible: active
            x: 18
            y: none.next
            width: 324
            sourceComponent: Paragraph {
                width: 324
                text: "Attendees are a hint for naming speakers on the next analysis, never proof that someone spoke."
                size: 12
                color: Theme.secondary
            }
        }
    }
}
