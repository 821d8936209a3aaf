import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// The note's tab strip: one tab per section in one row, roomy or compact.
// It shows the tabs it is given, roomy while `show_tabs`, and reports the key
// of a clicked tab, also of the one already selected; the note screen binds
// Note.tabs and Note.show_tabs and hands the key to Note.tab_picked.
Item {
    id: root

    property var tabs: []
    property bool show_tabs: false

    signal clicked(string key)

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
            model: root.tabs
            TabItem {
                required property var model
                required property int index
                // A list of rows gives modelData, a row model its roles.
                readonly property var row: model.modelData !== undefined ? model.modelData : model
                objectName: "tab" + index
                tab: row
                size: root.tab_size
                onClicked: root.clicked(row.key)
            }
        }
    }
}
