import QtQuick
import QtQuick.Controls
import Kavro.Foundation

// One item of the window's menu bar: its title, and its shortcut at the right.
MenuItem {
    id: item
    property string keys

    contentItem: Item {
        implicitWidth: title.implicitWidth + (item.keys !== "" ? keys.implicitWidth + 32 : 0)
        implicitHeight: title.implicitHeight
        Text {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            textFormat: Text.PlainText
            font: item.font
            color: Theme.ink
            opacity: item.enabled ? 1 : 0.4
        }
        Text {
            id: keys
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: item.keys
            textFormat: Text.PlainText
            font: item.font
            color: Theme.ink
            opacity: item.enabled ? 0.6 : 0.3
        }
    }
}
