import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// One speaker of the speakers sheet: label, status, talk time, "Hear them",
// the evidence, the name field with "Suggestions", and "Confirmed". It only
// reports; the row it is given says what it shows. Its height is its own.
Item {
    id: root

    property var row: null
    property bool first: false
    property bool has_people: false

    signal hear()
    signal rename(string text)
    signal suggest()
    signal toggle_confirmed()

    readonly property int level: row ? row.tone : SpeakerTone.Unsure
    readonly property bool confirmed: row ? row.confirmed : false
    readonly property string evidence: row ? row.evidence : ""
    readonly property real status_width: level === SpeakerTone.Own ? status_word.natural_width : status_sizer.preferred_width
    readonly property real evidence_top: level === SpeakerTone.Own ? 44 : 47
    readonly property real field_top: evidence_top + (evidence !== "" ? evidence_text.height + 8 : 0)
    readonly property real field_width: Math.min(width - 28, 260)
    readonly property alias name_input: name_field.input

    implicitHeight: field_top + 31 + 14 + 4
    height: implicitHeight

    Rectangle {
        objectName: "tint"
        x: 0
        y: 4
        width: root.width
        height: root.height - 8
        radius: 8
        color: Theme.highlight
        opacity: 0.4
        visible: !root.confirmed
    }

    Title {
        id: label
        objectName: "label"
        x: 14
        y: 18
        width: natural_width
        text: root.row ? root.row.label : ""
        size: 15
    }

    // Sizes the status chip; never drawn.
    Chip {
        id: status_sizer
        visible: false
        icon: "checkmark"
        text: root.row ? root.row.status : ""
    }
    Body {
        id: status_word
        objectName: "status_word"
        visible: root.level === SpeakerTone.Own
        x: 14 + label.natural_width + 8
        y: 21
        width: natural_width
        text: root.row ? root.row.status : ""
        color: Theme.accent
        weight: 600
        size: 12
    }
    Loader {
        objectName: "status_chip"
        active: root.level !== SpeakerTone.Own
        x: 14 + label.natural_width + 8
        y: 20
        sourceComponent: Chip {
            icon: root.level === SpeakerTone.Sure ? "checkmark" : "questionmark.circle.fill"
            active: root.level === SpeakerTone.Unsure
            text: root.row ? root.row.status : ""
        }
    }
    Body {
        objectName: "talk_time"
        x: 14 + label.natural_width + 8 + root.status_width + 8
        y: 20
        width: natural_width
        text: root.row ? root.row.detail : ""
        color: Theme.secondary
        size: 13
    }
    Loader {
        objectName: "hear"
        active: root.row ? root.row.can_hear : false
        x: root.width - 14 - (item ? item.width : 0)
        y: 20
        sourceComponent: LinkButton {
            text: "Hear them"
            icon: "play.fill"
            onClicked: root.hear()
        }
    }

    Paragraph {
        id: evidence_text
        objectName: "evidence"
        visible: root.evidence !== ""
        x: 14
        y: root.evidence_top
        width: root.width - 28
        text: root.evidence
        color: Theme.secondary
        size: 12
        max_lines: 3
    }

    SearchField {
        id: name_field
        objectName: "name_field"
        // Follows the row until the user has typed here.
        property bool typed: false
        x: 14
        y: root.field_top
        width: root.field_width
        placeholder: "Name"
        onEdited: (text) => {
            typed = true
            root.rename(text)
        }
        Binding on text {
            when: !name_field.typed
            value: root.row ? root.row.name : ""
            restoreMode: Binding.RestoreNone
        }
    }

    Item {
        id: suggestions
        objectName: "suggestions"
        x: 14 + root.field_width + 8
        y: root.field_top + Metrics.snap(3.5, Theme.scale)
        width: 12 + suggest_label.natural_width + 17 + chevron.width + 8.5
        height: 24
        opacity: root.has_people ? 1 : 0.5

        Rectangle {
            x: 0
            y: 0
            width: suggestions.width
            height: 24
            radius: 6
            color: suggest_area.pressed ? Theme.suggest_pressed : Theme.suggest_fill
        }
        Body {
            id: suggest_label
            x: 12
            y: Metrics.snap((24 - height) / 2, Theme.scale)
            width: natural_width
            text: "Suggestions"
            size: 13
        }
        Icon {
            id: chevron
            name: "chevron.down"
            size: 8
            weight: 600
            width: Math.max(box_width, 0)
            height: Math.max(box_height, 0)
            x: suggestions.width - 9 - width
            y: Metrics.snap((24 - height) / 2, Theme.scale)
        }
        MouseArea {
            id: suggest_area
            objectName: "suggest_area"
            anchors.fill: parent
            enabled: root.has_people
            cursorShape: Qt.PointingHandCursor
            onClicked: root.suggest()
        }
    }

    Item {
        id: confirm_group
        objectName: "confirmed"
        width: confirm_label.natural_width + 22
        height: 17
        x: root.width - 14 - width
        y: root.field_top + 7

        HoverFill {
            on: confirm_area.containsMouse
        }
        Item {
            anchors.fill: parent
            opacity: confirm_area.pressed ? 0.7 : 1
            CheckBox {
                objectName: "confirmed_box"
                x: 0
                y: 0.5
                checked: root.confirmed
            }
            Body {
                id: confirm_label
                x: 22
                y: 0
                width: natural_width
                text: "Confirmed"
            }
        }
        MouseArea {
            id: confirm_area
            objectName: "confirm_area"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.toggle_confirmed()
        }
    }

    Component.onCompleted: {
        if (first) {
            name_field.input.forceActiveFocus()
            name_field.input.cursorPosition = 0
            name_field.input.moveCursorSelection(name_field.input.text.length)
        }
    }
}
