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
    readonly property real title_height: root.icon !== "" ? icon_title.height : title_line.height
    readonly property real content_height: 10 + title_height + (body_line.active ? 8 + body_line.height : 0)

    implicitHeight: content_height

    // The lines packed from the top, 8 apart.
    Item {
        x: 22
        y: 10
        width: root.line_width
        height: root.content_height - 10

        Loader {
            id: icon_title
            objectName: "icon_title_line"
            y: 0
            active: root.icon !== ""
            visible: active
            sourceComponent: IconLabel {
                icon: root.icon
                text: root.title
                width: Math.max(root.line_width, 0)
            }
        }
        Loader {
            id: title_line
            objectName: "title_line"
            y: 0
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
            id: body_line
            objectName: "body_line"
            y: root.title_height + 8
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
