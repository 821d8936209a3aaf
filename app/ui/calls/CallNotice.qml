import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The card shown the first time a call is to be recorded: what is recorded,
// that telling the others is up to the user, and where the audio stays. It
// answers through Calls.notice_answered (Cancel, Escape or a click beside the
// card: no) and never hides itself. It fills its host.
Item {
    id: root

    readonly property real card_width: 440
    readonly property real column_width: 388
    readonly property real privacy_height: Math.max(lock.box_height + 2, privacy.height)
    readonly property real preferred_height: 26 + 22 + 16 + title.height + 16 + first.height + 16
                                             + (second.height + 24) + 16 + privacy_height + 16 + 36 + 26
    readonly property real card_height: Math.ceil(preferred_height)
    readonly property real card_x: Metrics.snap((width - card_width) / 2, Theme.scale)
    readonly property real card_y: Metrics.snap((height - card_height) / 2, Theme.scale)

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    // The theme's black at an alpha of a / 255, for the card's shadow and edge.
    function black(a) {
        return Qt.rgba(Theme.alert_shadow.r, Theme.alert_shadow.g, Theme.alert_shadow.b, a / 255)
    }

    Component.onCompleted: keys.forceActiveFocus()

    Rectangle {
        objectName: "dim"
        x: 0
        y: 0
        width: root.width
        height: root.height
        color: Theme.alert_dim
        MouseArea {
            objectName: "dim_area"
            anchors.fill: parent
            onClicked: Calls.notice_answered(false)
        }
    }

    FocusScope {
        id: keys
        objectName: "keys"
        x: 0
        y: 0
        width: root.width
        height: root.height
        activeFocusOnTab: true

        Keys.onPressed: (event) => {
            if (event.text === "\u001b") {
                Calls.notice_answered(false)
                event.accepted = true
            } else {
                event.accepted = false
            }
        }

        Item {
            id: card
            objectName: "card"
            x: root.card_x
            y: root.card_y
            width: root.card_width
            height: root.card_height

            Shadow {
                anchors.fill: parent
                radius: 12
                offset_y: 16
                blur: 40
                color: root.black(0x50)
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.card
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.card
                border.width: 0.5
                border.color: root.black(0x30)
                clip: true

                MouseArea {
                    objectName: "card_area"
                    anchors.fill: parent
                }

                LevelBars {
                    x: 26
                    y: 26
                    size: 22
                    color: Theme.ink
                }
                Title {
                    id: title
                    objectName: "title"
                    x: 26
                    y: 26 + 22 + 16
                    width: Math.max(root.column_width, natural_width)
                    text: "Before your first recording"
                    size: 20
                }
                Paragraph {
                    id: first
                    objectName: "first"
                    x: 26
                    y: title.y + title.height + 16
                    width: root.column_width
                    text: "kavro records your microphone and the sound playing on this computer: on a call, that's everyone you hear."
                }
                Rectangle {
                    id: highlight
                    objectName: "highlight"
                    x: 26
                    y: first.y + first.height + 16
                    width: root.column_width
                    height: second.height + 24
                    radius: 8
                    color: Theme.highlight
                    Icon {
                        x: 12
                        y: 15
                        width: Math.max(box_width, 0)
                        height: Math.max(box_height, 0)
                        name: "person.wave.2"
                        size: 13
                        weight: 600
                    }
                    Paragraph {
                        id: second
                        objectName: "second"
                        x: 38
                        y: 12
                        width: 338
                        text: "When other people are on the recording, letting them know is up to you. In many countries, recording someone needs their consent."
                        weight: 600
                        size: 13
                    }
                }
                Item {
                    objectName: "privacy"
                    x: 26
                    y: highlight.y + highlight.height + 16
                    width: root.column_width
                    height: root.privacy_height
                    Icon {
                        id: lock
                        x: 0
                        y: 2
                        width: Math.max(box_width, 0)
                        height: Math.max(box_height, 0)
                        name: "lock"
                        size: 12
                        color: Theme.secondary
                    }
                    Paragraph {
                        id: privacy
                        x: lock.box_width + 8
                        y: 0
                        width: root.column_width - lock.box_width - 8
                        text: "The audio stays on this computer."
                        color: Theme.secondary
                        size: 12
                    }
                }
                Item {
                    objectName: "buttons"
                    x: 26
                    y: root.card_height - 26 - 36
                    width: root.column_width
                    height: 36
                    PillButton {
                        objectName: "cancel"
                        x: record.x - 10 - width
                        y: 4
                        label: "Cancel"
                        onClicked: Calls.notice_answered(false)
                    }
                    PillButton {
                        id: record
                        objectName: "understood"
                        x: parent.width - width
                        y: 4
                        label: "Understood · Record"
                        primary: true
                        onClicked: Calls.notice_answered(true)
                    }
                }
            }
        }
    }
}
