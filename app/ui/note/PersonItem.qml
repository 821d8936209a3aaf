import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// One speaker of the note header. The user: the name in the accent colour;
// settled: a check mark and the name; to name or confirm: a highlighted chip that opens the speakers sheet. Other states draw the name
// alone, as settled.
Item {
    id: root

    // A row of Note.people: name and state.
    property var person: ({ name: "", state: PersonState.User })

    readonly property int status: person && person.state !== undefined ? person.state : PersonState.User
    readonly property bool asks: status === PersonState.ToName
    readonly property bool settled: status === PersonState.Settled
    readonly property string name: person && person.name ? person.name : ""

    implicitWidth: width
    implicitHeight: height
    width: asks ? chip.preferred_width : settled ? mark.box_width + 4 + label.natural_width : label.natural_width
    height: asks ? 19 : 16

    Icon {
        id: mark
        objectName: "mark"
        visible: root.settled
        name: "checkmark"
        size: 9
        weight: 700
        color: Theme.secondary
        x: 0
        y: Metrics.snap((root.height - box_height) / 2, Theme.scale)
        width: box_width
        height: box_height
    }

    Body {
        id: label
        objectName: "name"
        visible: !root.asks
        text: root.name
        size: 13
        weight: root.status === PersonState.User ? 600 : 400
        color: root.status === PersonState.User ? Theme.accent : Theme.ink
        x: root.settled ? mark.box_width + 4 : 0
        y: 0
        width: natural_width
    }

    Chip {
        id: chip
        objectName: "chip"
        visible: root.asks
        active: true
        icon: "questionmark.circle.fill"
        text: root.name
        x: 0
        y: 0
    }

    Loader {
        active: root.asks
        x: 0
        y: 0
        width: root.width
        height: root.height
        sourceComponent: HoverFill {
            objectName: "tint"
            on: area.containsMouse
        }
    }

    MouseArea {
        id: area
        objectName: "area"
        x: 0
        y: 0
        width: root.width
        height: root.height
        enabled: root.asks
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: Note.edit_names()
    }
}
