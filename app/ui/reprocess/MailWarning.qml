import QtQuick
import Kavro.Foundation
import Kavro.Window

// The tinted warning under the idea chips while the instructions mention
// mail that Claude will not read in this run, with "Turn on" for the
// connectors unless they cannot be used.
Item {
    id: root
    objectName: "mail_block"

    readonly property bool offers_link: !ReprocessData.connectors_blocked
    readonly property real box_height: Math.max(note.height, 17) + 18

    height: 14 + box_height
    implicitHeight: height

    Rectangle {
        objectName: "mail_box"
        x: 0
        y: 14
        width: root.width
        height: root.box_height
        radius: 8
        border.width: 0
        color: Theme.highlight

        Icon {
            id: sign
            objectName: "mail_icon"
            x: 12
            y: 9
            width: box_width
            height: 17
            name: "exclamationmark.triangle"
            size: 13
        }
        Paragraph {
            id: note
            objectName: "mail_note"
            x: sign.box_width + 20
            y: 9
            width: root.width - (sign.box_width + 20) - 12 - (link.active && link.item ? link.item.width + 8 : 0)
            text: ReprocessData.mail_note
            size: 13
        }
        Loader {
            id: link
            objectName: "turn_on_slot"
            active: root.offers_link
            x: item ? root.width - 12 - item.width : 0
            y: 9
            sourceComponent: LinkButton {
                objectName: "turn_on"
                text: "Turn on"
                onClicked: ReprocessData.toggle_connectors()
            }
        }
    }
}
