import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The note's header: the title with its wavy last word, the "Re-process"
// pill, the facts row, the speaker chips with "Edit names", and the undo
// strip after a word correction. It sets its own height; the pane places it
// at its top-left corner, as wide as the pane, so the header's coordinates
// are the pane's.
Item {
    id: root

    // The window's one correction and calendar pop-overs (open_at, close).
    property var correction_popover: null
    property var calendar_popover: null

    // The pop-up the header opened last (a menu or a pop-over); the next one
    // closes it first.
    property var open_popup: null

    readonly property real title_height: title.height
    readonly property bool has_pill: Note.state !== NoteState.Pipeline
    readonly property real title_max: width - 56 - (has_pill ? pill.width + 16 : 0)
    // The width the title line takes, from the logic's measures.
    readonly property real title_drawn: Math.max(0, Math.min(title_max, Note.title_width + Note.subtitle_width))
    readonly property bool has_people: Note.people.count > 0
    readonly property real facts_y: 22 + title_height + 8
    readonly property real people_y: facts_y + 16 + 10
    // Raised when the repeater makes or drops a chip, so the row's height
    // follows a list that is replaced with as many rows.
    property int chips_made: 0
    readonly property real people_height: {
        var h = chips_made >= 0 ? link.height : 0
        for (var i = 0; i < chips.count; ++i) {
            var c = chips.itemAt(i)
            if (c)
                h = Math.max(h, c.height)
        }
        return h
    }

    height: facts_y + 16 + (has_people ? 10 + people_height : 0) + (Note.undo_text !== "" ? 30 : 0) + 16
    implicitHeight: height

    // Closes the pop-up opened before unless it is `next`, and remembers `next`.
    function take_over(next) {
        if (open_popup && open_popup !== next)
            open_popup.close()
        open_popup = next
    }

    // Opens a pop-over at (x, y) of `from`, in the coordinates of the
    // pop-over's parent (the pane).
    function show_popover(popover, from, x, y) {
        if (!popover)
            return
        take_over(popover)
        var p = popover.parent ? from.mapToItem(popover.parent, x, y) : Qt.point(x, y)
        popover.open_at(p.x, p.y)
    }

    // The correction pop-over, centred under the title as drawn.
    function open_correction() {
        show_popover(correction_popover, root,
                     28 + Metrics.snap(title_drawn / 2, Theme.scale) - 200, 22 + title_height + 2)
    }

    function correct_words() {
        Note.correct("title", "")
        open_correction()
    }

    // A "title" request opens the pop-over; the request is emptied first so
    // the next one is a change again.
    function take_request() {
        if (Note.header_note !== "title")
            return
        Note.header_note = ""
        open_correction()
    }

    Connections {
        target: Note
        function onHeader_note_changed() { root.take_request() }
    }
    Component.onCompleted: take_request()
    // A hidden header leaves no pop-up of its own behind.
    onVisibleChanged: {
        if (!visible && open_popup)
            open_popup.close()
    }

    WavyTitle {
        id: title
        objectName: "title"
        x: 28
        y: 22
        width: root.title_max
        lead: Note.title
        accent: Note.subtitle
        wave_x: Note.title_width
        wave_width: Note.subtitle_width
    }

    MouseArea {
        id: title_area
        objectName: "title_area"
        x: 28
        y: 22
        width: root.title_drawn
        height: root.title_height
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => {
            if (!title_menu)
                title_menu = Qt.createComponent("qrc:/Kavro/Note/TitleMenu.qml")
            var m = title_menu.createObject(root, { header: root, x: title_area.x + mouse.x, y: title_area.y + mouse.y })
            root.take_over(m)
            m.open()
        }
    }

    // The title menu's markup, loaded by URL on the first right-click.
    property Component title_menu: null

    Loader {
        objectName: "undo_host"
        active: Note.undo_text !== ""
        x: 28
        y: root.height - 34
        sourceComponent: UndoStrip {
            objectName: "undo_strip"
            width: root.width - 56
            text: Note.undo_text
            onUndo: Note.undo_correction()
        }
    }

    Item {
        id: pill
        objectName: "pill"
        visible: root.has_pill
        readonly property real label_y: Metrics.snap((32 - label.height) / 2, Theme.scale)
        x: root.width - 28 - width
        y: 22
        width: glyph.box_width + 14 + 8 + label.natural_width + 14 + 0.5
        height: 32
        opacity: Note.pending ? 0.45 : 1

        Rectangle {
            objectName: "pill_fill"
            x: 0
            y: 0
            width: pill.width
            height: 32
            radius: 16
            border.width: 1
            border.color: Theme.border
            color: (pill_area.containsMouse && !Note.pending) || pill_area.pressed ? Theme.tint : Theme.card
        }
        Icon {
            id: glyph
            objectName: "pill_icon"
            name: "arrow.clockwise"
            size: 13
            weight: 600
            color: Theme.ink
            x: 14
            y: pill.label_y + Metrics.snap(8.27099609375 - box_height / 2, Theme.scale)
            width: box_width
            height: box_height
        }
        Body {
            id: label
            objectName: "pill_label"
            text: Note.pending ? "Processing" : "Re-process"
            size: 13
            weight: 600
            color: Theme.ink
            x: 14 + glyph.box_width + 8
            y: pill.label_y
            width: natural_width
        }
        MouseArea {
            id: pill_area
            objectName: "pill_area"
            anchors.fill: parent
            enabled: !Note.pending
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: Note.reprocess()
        }
    }

    Row {
        objectName: "facts"
        x: 28
        y: root.facts_y
        width: root.width - 56
        height: 16
        spacing: 18
        Repeater {
            model: Note.facts
            FactItem {
                required property var model
                required property int index
                objectName: "fact" + index
                fact: model
                header: root
            }
        }
    }

    Row {
        objectName: "people"
        visible: root.has_people
        x: 28
        y: root.people_y
        width: root.width - 56
        height: root.people_height
        spacing: 12
        Repeater {
            id: chips
            model: Note.people
            onItemAdded: root.chips_made++
            onItemRemoved: root.chips_made++
            PersonItem {
                required property var model
                required property int index
                objectName: "person" + index
                person: model
                y: Math.max(root.people_height - height, 0) / 2
            }
        }
        LinkButton {
            id: link
            objectName: "edit_names"
            text: "Edit names"
            color: Theme.secondary
            y: Math.max(root.people_height - height, 0) / 2
            onClicked: Note.edit_names()
        }
    }
}
