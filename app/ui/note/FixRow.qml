import QtQuick
import QtQuick.Layouts
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// A proposed fix's row in the note column (kind 5): its placed pieces, the
// field for the written form over the field slot (a remark may follow it),
// the time link and the line of action links with the explanation.
Item {
    id: root

    property var item: null

    readonly property string fix_id: item ? item.id : ""
    // The row kept for another fix (another recording's) follows the logic's text again.
    onFix_idChanged: field.typed = false
    readonly property var words: item ? item.words : []
    readonly property var buttons: item ? item.fix_parts : []
    readonly property var field_part: {
        for (var i = words.length - 1; i >= 0; --i)
            if (words[i].kind === FixPartKind.EditSlot)
                return words[i]
        return null
    }
    readonly property real side_width: item ? item.side_width : 0

    Repeater {
        model: root.words
        FixPart {
            required property var modelData
            objectName: "part"
            fix_id: root.fix_id
            part: modelData
            x: modelData.x + 10
            y: modelData.y + 11
            width: modelData.width
            height: modelData.height
        }
    }

    Rectangle {
        objectName: "field_box"
        x: root.field_part ? root.field_part.x + 10 : 10
        y: root.field_part ? root.field_part.y + 11 : 11
        width: root.field_part ? root.field_part.width : 0
        height: root.field_part ? root.field_part.height : 0
        visible: root.field_part !== null
        color: Theme.card
        border.width: 1
        border.color: Theme.border
        radius: 6

        TextInput {
            id: field
            objectName: "field"
            // Follows the logic's text until the user has typed here.
            property bool typed: false
            x: 8
            y: 3
            width: parent.width - 16
            height: parent.height - 6
            font.family: Theme.text_font
            font.pixelSize: 14
            font.weight: Theme.semibold
            color: Theme.ink
            selectByMouse: true
            clip: true
            enabled: root.field_part !== null
            onTextEdited: {
                typed = true
                Note.fix_edited(root.fix_id, text)
            }
            Accessible.role: Accessible.EditableText
            Accessible.editable: true
            Binding on text {
                when: !field.typed
                value: root.field_part ? root.field_part.text : ""
                restoreMode: Binding.RestoreNone
            }
        }
        EditAccess {
            target: field
            onEdited: (text) => {
                field.typed = true
                Note.fix_edited(root.fix_id, text)
            }
        }
    }

    Loader {
        objectName: "time_link"
        active: root.side_width > 0
        x: root.width - 10 - root.side_width
        // Centred on the area of pieces; `item` here is the loaded link.
        y: 11 + Metrics.snap((root.height - 44 - (item ? item.height : 0)) / 2, Theme.scale)
        sourceComponent: TimeLink {
            text: root.item ? root.item.label : ""
            size: 12
            icon_offset: 0.3
            width: root.side_width
            onClicked: Note.jump(root.item.time)
        }
    }

    RowLayout {
        objectName: "bottom_line"
        x: 10
        y: root.height - 27
        width: root.width - 20
        height: 16
        spacing: 16

        Repeater {
            model: root.buttons
            LinkButton {
                required property var modelData
                required property int index
                objectName: "fix_link"
                text: modelData.text
                color: modelData.choice === FixChoice.Main ? Theme.accent : modelData.choice === FixChoice.Ignore ? Theme.secondary : Theme.ink
                weight: modelData.weight
                enabled: modelData.enabled
                Layout.minimumWidth: implicitWidth
                Layout.maximumWidth: implicitWidth
                Layout.preferredWidth: implicitWidth
                Layout.alignment: Qt.AlignTop
                onClicked: if (modelData.enabled) Note.fix_button(root.fix_id, index)
            }
        }
        Body {
            objectName: "explanation"
            text: root.item ? root.item.text : ""
            size: 13
            color: Theme.secondary
            overflow: Text.ElideRight
            Layout.alignment: Qt.AlignTop
        }
    }
}
