import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// The text column of a settings row: the text wrapped to the column's width,
// an optional small note under it, the block centred in the row's height.
// A disabled row's text is faint; the note keeps its colour.
Item {
    id: root

    property string text
    property string note
    property bool enabled: true

    readonly property bool has_note: note !== ""
    readonly property var note_item: note_loader.item
    readonly property real note_height: note_item ? note_item.height : 0
    readonly property real block_height: label.text_height + (has_note ? 2 + note_height : 0)
    readonly property real preferred_width: Math.max(label.text_width, note_item ? note_item.natural_width : 0)

    implicitWidth: preferred_width
    implicitHeight: block_height
    Layout.minimumWidth: 0
    Layout.preferredWidth: preferred_width
    Layout.fillWidth: true
    Layout.minimumHeight: block_height
    Layout.preferredHeight: block_height

    SettingsText {
        id: label
        objectName: "text"
        text: root.text
        wrap: Text.WordWrap
        color: root.enabled ? Theme.label : Theme.label_tertiary
        x: 0
        y: Math.max(root.height - root.block_height, 0) / 2
        width: root.width
        height: text_height
    }
    Loader {
        id: note_loader
        active: root.has_note
        sourceComponent: FormNote {
            objectName: "note"
            text: root.note
            x: 0
            y: label.y + label.height + 2
            width: Math.max(root.width, 0)
        }
    }
}
