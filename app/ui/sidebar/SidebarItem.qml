import QtQuick
import Kavro.Foundation
import Kavro.Window

// One navigation entry of the sidebar: icon, label and count on a 29 px line,
// with the selected and hover looks; an entry with a drop key takes dragged
// recordings and hands them to Drags.filed.
Item {
    id: root

    property int count: 0
    property string drop_key: ""
    property bool attention: false
    property bool selected: false
    property string icon: ""
    property string label: ""

    signal clicked()

    property bool drag_over: false
    readonly property bool drop_target: drop_key !== "" && (drag_over || Drags.target === drop_key)
    readonly property bool highlighted: selected || drop_target
    readonly property bool hovered: touch_area.containsMouse

    height: 29

    // The drag data as the logic reads it: the plain text and the addresses.
    function drag_data(drag) {
        var urls = []
        for (var i = 0; i < drag.urls.length; ++i) urls.push(String(drag.urls[i]))
        return drag.hasText ? { text: drag.text, urls: urls } : { urls: urls }
    }

    Rectangle {
        objectName: "entry_fill"
        x: root.drop_target ? -0.015 * root.width : 0
        y: root.drop_target ? -0.435 : 0
        width: root.drop_target ? 1.03 * root.width : root.width
        height: root.drop_target ? 29.87 : 29
        radius: 8
        color: root.highlighted ? Theme.faint : "transparent"
        border.width: root.drop_target ? 1.5 : 0
        border.color: Theme.ink
    }
    Rectangle {
        objectName: "hover_tint"
        x: 0
        y: 0
        width: root.width
        height: 29
        radius: 8
        color: root.hovered ? Theme.hover : "transparent"
    }
    Item {
        x: 10
        y: 6
        width: 20
        height: 17
        Icon {
            objectName: "entry_icon"
            name: root.highlighted ? root.icon + ".fill" : root.icon
            size: 13
            weight: root.highlighted ? Theme.semibold : Theme.regular
            color: root.highlighted ? Theme.ink : Theme.secondary
            x: (20 - width) / 2
            y: (17 - height) / 2
        }
    }
    Body {
        objectName: "label_text"
        x: 38
        y: 6
        width: Math.max(0, root.width - 48 - (root.count > 0 ? count_text.natural_width + 8 : 0))
        text: root.label
        weight: root.highlighted ? Theme.semibold : Theme.regular
        overflow: Text.ElideRight
    }
    Loader {
        objectName: "attention_icon"
        active: root.count > 0 && root.attention
        x: count_text.x - 3 - width
        y: 6
        height: 17
        sourceComponent: Icon {
            name: "questionmark.circle.fill"
            size: 11
            height: 17
        }
    }
    Loader {
        objectName: "drop_icon"
        active: root.drop_target
        x: root.width - 10 - width
        y: 6
        height: 17
        sourceComponent: Icon {
            name: "tray.and.arrow.down.fill"
            size: 12
            weight: Theme.semibold
            height: 17
        }
    }
    Body {
        id: count_text
        objectName: "count_text"
        visible: root.count > 0 && !root.drop_target
        text: String(root.count)
        size: 12
        weight: root.attention ? Theme.semibold : Theme.regular
        color: root.attention ? Theme.ink : Theme.secondary
        width: natural_width
        x: root.width - 10 - natural_width
        y: 7
    }
    DropArea {
        objectName: "drop_area"
        enabled: root.drop_key !== ""
        x: 0
        y: 0
        width: root.width
        height: 29
        onEntered: (drag) => {
            if (Drags.is_recording(root.drag_data(drag))) {
                drag.accept(Qt.MoveAction)
                root.drag_over = true
            } else {
                drag.accepted = false
                root.drag_over = false
            }
        }
        onExited: root.drag_over = false
        onDropped: (drop) => {
            root.drag_over = false
            var data = root.drag_data(drop)
            if (!Drags.is_recording(data)) return
            Drags.filed(root.drop_key, data)
            drop.accept(Qt.MoveAction)
        }
    }
    MouseArea {
        id: touch_area
        objectName: "touch_area"
        x: 0
        y: 0
        width: root.width
        height: 29
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.PointingHandCursor
        onPressed: root.clicked()
    }
}
