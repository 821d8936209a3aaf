import QtQuick
import Kavro.Foundation
import Kavro.Window

// The confirmation alert: a dimmed window, a card with the question, its
// explanation and two stacked buttons. It never closes itself.
Item {
    id: root
    objectName: "alert"

    Rectangle {
        objectName: "alert_dim"
        x: 0
        y: 0
        width: root.width
        height: root.height
        color: Theme.alert_dim
        MouseArea {
            anchors.fill: parent
            onClicked: AlertData.cancel()
        }
    }

    FocusScope {
        id: keys
        objectName: "alert_keys"
        x: 0
        y: 0
        width: root.width
        height: root.height
        focus: true
        Component.onCompleted: forceActiveFocus()
        Keys.onPressed: (event) => {
            if (event.text === "\u001b") {
                AlertData.cancel()
                event.accepted = true
            } else {
                event.accepted = false
            }
        }

        Item {
            id: card
            objectName: "alert_card"
            readonly property real title_h: title.content_height
            readonly property real message_h: message.content_height
            readonly property real buttons_y: title_h + message_h + 44
            width: 260
            height: buttons_y + 78
            x: Metrics.snap((root.width - 260) / 2, Theme.scale)
            y: Metrics.snap((root.height - height) / 2, Theme.scale)

            // The shadow: the card's shape offset 16 down, spread by blur.
            Repeater {
                model: 8
                Rectangle {
                    x: -index * 2.5
                    y: 16 - index * 2.5
                    width: card.width + index * 5
                    height: card.height + index * 5
                    radius: 23 + index * 2.5
                    color: Theme.alert_shadow
                    opacity: 0.31 / 8 * (1 - index / 8)
                }
            }
            Rectangle {
                x: 0
                y: 0
                width: card.width
                height: card.height
                radius: 23
                color: Theme.alert_fill
            }
            Rectangle {
                x: 0
                y: 0
                width: card.width
                height: card.height
                radius: 23
                color: Theme.alert_fill
                border.width: 0.5
                border.color: "transparent"
                clip: true

                MouseArea {
                    x: 0
                    y: 0
                    width: card.width
                    height: card.height
                }
                SystemText {
                    id: title
                    objectName: "alert_title"
                    x: 22
                    y: 20.5
                    width: 216
                    height: content_height
                    text: AlertData.title
                    weight: 700
                    letter_spacing: 0.45
                    wrap: Text.Wrap
                }
                SystemText {
                    id: message
                    objectName: "alert_message"
                    x: 22
                    y: 20.5 + card.title_h + 9
                    width: 216
                    height: content_height
                    text: AlertData.message
                    wrap: Text.Wrap
                }
                AlertButton {
                    objectName: "alert_confirm"
                    x: 16
                    y: card.buttons_y
                    width: 228
                    text: AlertData.confirm_label
                    destructive: AlertData.destructive
                    onClicked: AlertData.confirm()
                }
                AlertButton {
                    objectName: "alert_cancel"
                    x: 16
                    y: card.buttons_y + 34
                    width: 228
                    text: "Cancel"
                    onClicked: AlertData.cancel()
                }
            }
        }
    }
}
