import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// My actions: the title, the open count and "Show done" over a rule, then the
// blocks of MyActions.lines, or the empty state. Everything shown comes from
// MyActions and every action ends in one of its callbacks.
Item {
    id: root

    readonly property real rule_y: 22 + title.height + 16
    readonly property real body_top: rule_y + 1
    readonly property real column_width: Math.min(width, 820) - 36

    PageTitle {
        id: title
        objectName: "title"
        lead: "My "
        accent: "actions"
        x: 28
        y: 22
    }
    Body {
        objectName: "count"
        text: "\u00b7 " + MyActions.open_count + " open"
        size: 15
        color: Theme.secondary
        x: 28 + title.width + 8
        y: 36
        width: natural_width
    }
    ShowDoneRow {
        objectName: "show_done"
        x: root.width - 28 - width
        y: 37
        checked: MyActions.show_done
        onClicked: MyActions.toggle_show_done()
    }
    Rectangle {
        objectName: "rule"
        x: 0
        y: root.rule_y
        width: root.width
        height: 1
        color: Theme.line
    }
    Loader {
        objectName: "empty"
        active: MyActions.lines.count === 0
        x: 28
        y: root.body_top + 28
        width: root.width - 56
        sourceComponent: EmptyActions {}
    }
    Loader {
        objectName: "list_host"
        active: MyActions.lines.count > 0
        x: 0
        y: root.body_top
        width: root.width
        height: root.height - root.body_top
        sourceComponent: ListView {
            objectName: "list"
            clip: true
            topMargin: 20
            bottomMargin: 20
            boundsBehavior: Flickable.StopAtBounds
            model: MyActions.lines
            delegate: ActionBlock {
                x: 18
                width: root.column_width
                onOpen: (recording, seconds) => MyActions.open_recording(recording, seconds)
                onTick: (recording, key, done) => MyActions.tick(recording, key, done)
            }
        }
    }
}
