import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// A status line of the settings window: a symbol and a text (an 11 px note
// when small, else a 13 px settings text). The text keeps its one-line width
// when it fits and wraps in what is left otherwise; the icon is centred on
// the label's height.
Item {
    id: root

    property string text
    property bool warning: false
    property bool small: false
    property bool muted: !warning
    property string icon: warning ? "exclamationmark.triangle.fill" : "checkmark"

    readonly property color tone: muted ? Theme.label_secondary : Theme.label
    readonly property real spacing: small ? 4 : 6
    readonly property real icon_width: glyph.box_width
    readonly property var text_item: small ? note.item : plain.item
    readonly property real text_preferred: text_item ? (small ? text_item.natural_width : text_item.text_width) : 0
    readonly property bool fits: width - spacing >= icon_width + text_preferred
    readonly property real text_width: fits ? text_preferred : Math.max(width - icon_width - spacing, 0)
    readonly property real text_x: icon_width + spacing
    readonly property real content_height: Math.max(glyph.box_height, text_item ? text_item.height : 0)
    readonly property real minimum_width: icon_width + spacing
    readonly property real preferred_width: icon_width + spacing + text_preferred

    implicitWidth: preferred_width
    implicitHeight: content_height
    Layout.minimumWidth: minimum_width
    Layout.preferredWidth: preferred_width
    Layout.fillWidth: true
    Layout.minimumHeight: content_height
    Layout.preferredHeight: content_height
    Layout.maximumHeight: content_height

    Icon {
        id: glyph
        objectName: "icon"
        name: root.icon
        size: root.small ? 10 : 13
        color: root.tone
        x: 0
        y: 0
        width: box_width
        height: Math.max(root.height, box_height)
    }
    Loader {
        id: note
        active: root.small
        x: root.text_x
        y: 0
        sourceComponent: FormNote {
            objectName: "text"
            text: root.text
            color: root.tone
            width: root.text_width
        }
    }
    Loader {
        id: plain
        active: !root.small
        x: root.text_x
        y: 0
        sourceComponent: SettingsText {
            objectName: "text"
            text: root.text
            color: root.tone
            wrap: Text.WordWrap
            width: root.text_width
            height: text_height
        }
    }
}
