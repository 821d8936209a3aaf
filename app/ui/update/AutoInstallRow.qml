import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The check box of installing by itself and its label; a click anywhere on
// the row asks for the opposite of what UpdateData holds.
Item {
    id: row

    height: Math.max(16, label.height)

    CheckBox {
        objectName: "check"
        x: 0
        y: Math.max(row.height - 16, 0) / 2
        checked: UpdateData.installs_by_itself
    }
    Paragraph {
        id: label
        objectName: "label"
        x: 24
        y: 0
        width: row.width - 24
        size: 12
        color: Theme.secondary
        text: "Install new versions by themselves, when nothing is being recorded or processed"
    }
    MouseArea {
        objectName: "area"
        x: 0
        y: 0
        width: row.width
        height: row.height
        cursorShape: Qt.PointingHandCursor
        onClicked: UpdateData.installs_by_itself_toggled(!UpdateData.installs_by_itself)
    }
}
