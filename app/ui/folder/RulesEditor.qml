import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The static rules: one card per group of conditions, "or" between cards,
// a cross on each card while there are several, and the links that add a
// condition to a group and another group.
Item {
    id: root
    objectName: "rules_editor"

    // The widest of the cards' contents and the add-group link.
    readonly property real minimum_width: {
        var w = add_group.width
        for (var i = 0; i < blocks.count; ++i) {
            var b = blocks.itemAt(i)
            if (b) w = Math.max(w, b.minimum_width)
        }
        return w
    }

    implicitHeight: stack.height
    height: implicitHeight

    Column {
        id: stack
        x: 0
        y: 0
        width: root.width
        spacing: 8

        Repeater {
            id: blocks
            model: FolderData.groups

            Column {
                id: block
                required property var model
                required property int index
                objectName: "group" + index
                readonly property real minimum_width: {
                    var w = Math.max(title.natural_width + (block.model.several ? 18 : 0), add_condition.width)
                    for (var i = 0; i < lines.count; ++i) {
                        var l = lines.itemAt(i)
                        if (l) w = Math.max(w, l.line.minimum_width)
                    }
                    return w + 24
                }
                width: root.width
                spacing: 8

                Body {
                    objectName: "or"
                    visible: block.index > 0
                    text: "or"
                    color: Theme.secondary
                    weight: 600
                    size: 13
                    x: 4
                    width: root.width - 4
                }
                Rectangle {
                    id: card
                    objectName: "card"
                    width: root.width
                    height: content.height
                    color: Theme.card
                    border.width: 1
                    border.color: Theme.border
                    radius: Theme.radius_small

                    Column {
                        id: content
                        x: 12
                        y: 0
                        topPadding: 12
                        bottomPadding: 12
                        width: card.width - 24
                        spacing: 8

                        Item {
                            objectName: "header"
                            width: content.width
                            height: Math.max(title.height, cross.item ? cross.item.icon_height : 0)
                            Body {
                                id: title
                                objectName: "title"
                                text: block.model.title
                                weight: 600
                                size: 13
                                width: natural_width
                            }
                            Loader {
                                id: cross
                                active: !!block.model.several
                                visible: active
                                x: content.width - 18
                                sourceComponent: Item {
                                    objectName: "cross"
                                    readonly property real icon_height: glyph.height
                                    width: 18
                                    height: Math.max(title.height, glyph.height)
                                    Icon {
                                        id: glyph
                                        name: "xmark"
                                        size: 10
                                        weight: 600
                                        color: Theme.secondary
                                        width: box_width
                                        height: box_height
                                        x: (18 - width) / 2
                                        y: (parent.height - height) / 2
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: FolderData.remove_group(block.index)
                                    }
                                }
                            }
                        }
                        Repeater {
                            id: lines
                            model: block.model.conditions
                            Item {
                                id: cell
                                required property var model
                                required property int index
                                readonly property alias line: line
                                width: content.width
                                height: 31
                                ConditionLine {
                                    id: line
                                    objectName: "condition_line"
                                    width: cell.width
                                    condition: cell.model
                                    group: block.index
                                    index: cell.index
                                }
                            }
                        }
                        AddLink {
                            id: add_condition
                            objectName: "add_condition"
                            text: "Add a condition (and)"
                            onClicked: FolderData.add_condition(block.index)
                        }
                    }
                }
            }
        }
        AddLink {
            id: add_group
            objectName: "add_group"
            text: "Add another way to match (or)"
            onClicked: FolderData.add_group()
        }
    }
}
