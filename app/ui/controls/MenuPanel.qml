import QtQuick
import Kavro.Foundation

// The application's own pop-up menu: a rounded, shadowed panel with one row
// per entry (separator, heading or clickable entry). Reports the key of the
// clicked entry. Parents size it to its preferred width and height.
Item {
    id: root

    property var entries: []
    property bool icon_column: false

    signal picked(string key)

    readonly property real indent: icon_column ? 40 : 14
    // The rows' heights and the widest row's minimum width, from the rows
    // that exist (a list model gives no length to count).
    readonly property var extent: {
        var w = 0
        var h = 0
        for (var i = 0; i < stack.children.length; ++i) {
            var r = stack.children[i]
            if (r.minimum_width !== undefined) {
                w = Math.max(w, r.minimum_width)
                h += r.height
            }
        }
        return { width: w, height: h }
    }
    readonly property real preferred_width: extent.width
    readonly property real preferred_height: 5 + extent.height + 5

    implicitWidth: preferred_width
    implicitHeight: preferred_height

    Shadow {
        anchors.fill: parent
        radius: 10
        offset_y: 8
        blur: 24
        color: Theme.menu_shadow
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.menu_fill
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.menu_fill
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 0.5
        border.color: Theme.menu_border
    }

    Column {
        id: stack
        x: 0
        y: 5
        spacing: 0
        Repeater {
            id: rows
            model: root.entries

            Item {
                id: row
                // A list of records or a list model with their fields as roles.
                required property var model
                required property int index
                readonly property var fields: model.modelData !== undefined ? model.modelData : model
                readonly property bool separator: !!fields.separator
                readonly property string key: fields.key ? fields.key : ""
                readonly property string icon: fields.icon ? fields.icon : ""
                readonly property bool entry: !separator && key !== ""
                readonly property bool lit: entry && area.containsMouse
                readonly property real minimum_width: root.indent + title.measured_width + 24

                objectName: "row" + index
                width: Math.max(root.width, minimum_width)
                height: separator ? 11 : 24

                Loader {
                    active: row.separator
                    sourceComponent: Rectangle {
                        x: 14
                        y: 5
                        width: row.width - 28
                        height: 1
                        color: Theme.menu_separator
                    }
                }
                Loader {
                    active: row.lit
                    sourceComponent: Rectangle {
                        objectName: "highlight"
                        x: 5
                        y: 0
                        width: row.width - 10
                        height: row.height
                        radius: 6
                        color: Theme.menu_selection
                    }
                }
                Loader {
                    active: row.icon !== ""
                    sourceComponent: Icon {
                        objectName: "icon"
                        name: row.icon
                        size: 12
                        x: 9
                        width: 26
                        height: box_height
                        y: (row.height - box_height) / 2
                        color: row.lit ? Theme.label_on_accent : Theme.label
                    }
                }
                MenuText {
                    id: title
                    objectName: "title"
                    visible: !row.separator
                    text: row.fields.title ? row.fields.title : ""
                    x: row.entry ? root.indent : 14
                    size: row.entry ? 13 : 11
                    weight: row.entry ? 460 : 700
                    color: row.entry ? (row.lit ? Theme.label_on_accent : Theme.label) : Theme.secondary
                    y: Metrics.snap((row.height - line_height) / 2, Theme.scale)
                }
                MouseArea {
                    id: area
                    x: 0
                    y: 0
                    width: row.width
                    height: row.height
                    enabled: row.entry
                    hoverEnabled: true
                    onClicked: root.picked(row.key)
                }
            }
        }
    }
}
