import QtQuick
import Kavro.Foundation

// The title of a note section, with an optional "· tag" after it and a thin
// rule above large ones. The note column sets its width and height.
Item {
    id: root

    property var item: ({})

    readonly property bool large: !!(item && item.large)
    readonly property string title: item && item.text ? item.text : ""
    readonly property string tag: item && item.tag ? item.tag : ""
    readonly property real tag_x: heading.natural_width + 10 + 6

    Loader {
        active: root.large
        sourceComponent: Rectangle {
            objectName: "rule"
            x: 0
            y: 16
            width: root.width
            height: 1
            color: Theme.line
        }
    }
    Title {
        id: heading
        objectName: "title"
        text: root.title
        size: 17
        x: 10
        y: root.large ? 33 : 14
        width: natural_width
    }
    Loader {
        active: root.tag !== ""
        sourceComponent: Body {
            objectName: "tag"
            text: "\u00b7 " + root.tag
            color: Theme.secondary
            overflow: Text.ElideRight
            x: root.tag_x
            y: root.large ? 36 : 17
            width: Math.min(natural_width, root.width - root.tag_x - 10)
            visible: width > 0
        }
    }
}
