import QtQuick
import QtQuick.Layouts
import Kavro.Foundation
import Kavro.Window

// The note's tab strip: one tab per section in one row, roomy or compact.
// It reads the tabs and whether they fit from the note, and reports a click
// to it; the note pane only places it.
Item {
    id: root

    readonly property bool show_tabs: Note.show_tabs

    readonly property real padding: show_tabs ? 20 : 14
    readonly property real tab_size: show_tabs ? 13 : 12
    readonly property real strip_height: show_tabs ? 36 : 35

    implicitWidth: padding + row.width
    implicitHeight: strip_height
    height: strip_height
    Layout.minimumWidth: implicitWidth
    Layout.preferredWidth: implicitWidth

    Row {
        id: row
        x: root.padding
        y: 0
        spacing: root.show_tabs ? 14 : 10
        Repeater {
            model: Note.tabs
            TabItem {
                required property var modelData
                required property int index
                objectName: "tab" + index
                tab: modelData
                size: root.tab_size
                onClicked: Note.tab_picked(modelData.key)
            }
        }
    }
}
