import QtQuick
import Kavro.Foundation

// What the list column shows while the list has no rows: the title line,
// with a symbol when one is given, and an optional explanation below it.
Item {
    id: root
    objectName: "list_empty"

    property string icon
    property string title
    property string body

    readonly property real line_width: Math.max(0, width - 44)
    readonly property real content_height: lines.height + 10

    implicitHeight: content_height

    Column {
        id: lines
        x: 22
        y: 10
        width: root.line_width
        spacing: 8

        Loader {
            objectName: "icon_title_line"
            active: root.icon !== ""
            visible: active
            sourceComponent: IconLabel {
                icon: root.icon
                text: root.title
                width: Math.max(root.line_width, 0)
            }
        }
        Loader {
            objectName: "title_line"
            active: root.icon === ""
            visible: active
            sourceComponent: Body {
                text: root.title
                wrap: Text.WordWrap
                width: root.line_width
                height: text_height
            }
        }
        Loader {
            objectName: "body_line"
            active: root.body !== ""
            visible: active
            sourceComponent: Body {
                text: root.body
                color: Theme.secondary
                wrap: Text.WordWrap
                width: root.line_width
                height: text_height
            }
        }
    }
}
