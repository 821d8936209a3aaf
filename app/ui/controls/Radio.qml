import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// One option of a group of exclusive choices in the settings window: a round
// marker, a title and a note under it. The whole option is clickable; the
// owner of the setting sets `selected` in return.
Item {
    id: root

    property bool selected: false
    property string title
    property string note

    signal clicked()

    readonly property real column_width: Math.max(width - 21, 0)
    readonly property real column_minimum: title_text.minimum_width
    readonly property real column_preferred: Math.max(title_text.text_width, note_text.natural_width)
    readonly property real content_height: 15 + 3 + note_text.height

    implicitWidth: 21 + column_preferred
    implicitHeight: content_height
    Layout.minimumWidth: 21 + column_minimum
    Layout.preferredWidth: 21 + column_preferred
    Layout.minimumHeight: content_height
    Layout.preferredHeight: content_height
    Layout.fillWidth: true

    Item {
        objectName: "marker"
        x: 0
        y: 1
        width: 14
        height: 14
        Shadow {
            anchors.fill: parent
            radius: 7
            blur: root.selected ? 0 : 1
            color: root.selected ? "transparent" : Theme.control_shadow_light
        }
        Rectangle {
            objectName: "circle"
            anchors.fill: parent
            radius: 7
            color: root.selected ? Theme.control_accent : Theme.control
            border.width: root.selected ? 0 : 0.5
            border.color: Theme.control_edge
        }
        Loader {
            active: root.selected
            sourceComponent: Rectangle {
                objectName: "dot"
                x: 4
                y: 4
                width: 6
                height: 6
                radius: 3
                color: Theme.label_on_accent
            }
        }
    }
    SettingsText {
        id: title_text
        objectName: "title"
        text: root.title
        x: 21
        y: 0
        height: 15
        width: Math.max(root.column_width, minimum_width)
    }
    FormNote {
        id: note_text
        objectName: "note"
        text: root.note
        x: 21
        y: 18
        width: root.column_width
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
