import QtQuick
import QtQuick.Layouts
import Kavro.Foundation

// One tab of the note's strip: the title, a help icon when flagged, and the
// count flush with the right edge; a 2 px bar under the selected one.
Item {
    id: root

    property var tab: ({})
    property real size: 0

    signal clicked()

    readonly property bool selected: !!(tab && tab.selected)
    readonly property bool flagged: !!(tab && tab.flagged)
    readonly property real count_width: tab && tab.width ? tab.width : 0
    readonly property real line: Metrics.line_height(size, Theme.text_ascender, Theme.text_descender)
    readonly property color title_color: selected ? Theme.ink : Theme.secondary
    readonly property real help_width: help.item ? help.item.box_width : 0
    readonly property real tab_width: title.natural_width + 4 + (flagged ? help_width + 4 : 0) + count_width
    readonly property real tab_height: 11 + line + 9

    implicitWidth: tab_width
    implicitHeight: tab_height
    width: tab_width
    height: tab_height
    Layout.minimumWidth: tab_width
    Layout.maximumWidth: tab_width
    Layout.minimumHeight: tab_height
    Layout.maximumHeight: tab_height

    HoverFill {
        x: 0
        y: 0
        width: root.width
        height: root.height
        on: area.containsMouse
    }
    Body {
        id: title
        objectName: "title"
        x: 0
        y: 11
        width: natural_width
        text: root.tab && root.tab.label ? root.tab.label : ""
        size: root.size
        weight: root.selected ? 600 : 500
        color: root.title_color
    }
    Loader {
        id: help
        active: root.flagged
        sourceComponent: Icon {
            objectName: "help"
            name: "questionmark.circle.fill"
            size: root.size - 3
            color: root.title_color
            x: title.natural_width + 4
            width: box_width
            height: box_height
            y: 11 + Metrics.snap((root.line - box_height) / 2, Theme.scale)
        }
    }
    RunLine {
        objectName: "count"
        runs: root.tab && root.tab.count_runs ? root.tab.count_runs : []
        size: root.size
        use_color: true
        color: root.flagged ? Theme.ink : Theme.secondary
        x: root.width - root.count_width
        y: 11
        width: root.count_width
    }
    Rectangle {
        objectName: "mark"
        x: 0
        y: root.height - 2
        width: root.width
        height: 2
        color: root.selected ? Theme.ink : "transparent"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
