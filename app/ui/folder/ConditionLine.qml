import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// One condition of a rule group as a sentence: the field, the operator and
// the value (a drop-down when the field has choices, else a text field),
// with a remove control at the right edge while the group holds more than
// one. Every action goes to FolderData with the line's group and index.
Item {
    id: root

    property var condition: ({})
    property int group: 0
    property int index: 0

    readonly property bool has_choices: !!condition.choices && condition.choices.length > 0
    readonly property real value_width: has_choices ? (value_pop.item ? value_pop.item.width : 0)
                                                    : (condition.numeric ? 70 : 180)
    // The row's cells and their gaps; the remove control does not count.
    readonly property real minimum_width: field_pop.width + op_pop.width + value_width + 16

    height: 31
    implicitHeight: 31

    Row {
        id: row
        objectName: "cells"
        x: 0
        y: 0
        height: 31
        spacing: 8

        Item {
            width: field_pop.width
            height: 31
            PopUp {
                id: field_pop
                objectName: "field_menu"
                y: 3.5
                entries: FolderData.field_menu
                text: root.condition.field || ""
                sizing_text: root.condition.widest_field || ""
                onPicked: (key) => FolderData.field_picked(root.group, root.index, key)
            }
        }
        Item {
            width: op_pop.width
            height: 31
            PopUp {
                id: op_pop
                objectName: "op_menu"
                y: 3.5
                entries: root.condition.ops || []
                text: root.condition.op || ""
                sizing_text: root.condition.widest_op || ""
                onPicked: (key) => FolderData.op_picked(root.group, root.index, key)
            }
        }
        Loader {
            id: value_pop
            active: root.has_choices
            visible: active
            sourceComponent: Item {
                width: pop.width
                height: 31
                PopUp {
                    id: pop
                    objectName: "value_menu"
                    y: 3.5
                    entries: root.condition.choices
                    text: root.condition.value_label || ""
                    sizing_text: root.condition.widest_value || ""
                    onPicked: (key) => FolderData.value_picked(root.group, root.index, key)
                }
            }
        }
        Loader {
            active: !root.has_choices
            visible: active
            sourceComponent: Field {
                objectName: "value_field"
                width: root.condition.numeric ? 70 : 180
                text: root.condition.value || ""
                placeholder: root.condition.placeholder || ""
                onEdited: (text) => FolderData.value_edited(root.group, root.index, text)
            }
        }
    }

    Loader {
        active: !!root.condition.removable
        visible: active
        x: root.width - 18
        y: 0
        sourceComponent: Item {
            objectName: "remove"
            width: 18
            height: 31
            Icon {
                name: "minus.circle"
                size: 13
                color: Theme.secondary
                width: box_width
                height: box_height
                x: (18 - width) / 2
                y: (31 - height) / 2
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: FolderData.remove_condition(root.group, root.index)
            }
        }
    }
}
