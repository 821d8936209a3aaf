import QtQuick
import Kavro.Foundation

// The thin line along the top of a form row, 10 in from both ends of its
// panel. It takes no room in the row.
Item {
    id: root
    height: 1

    Rectangle {
        objectName: "divider"
        x: 10
        y: 0
        width: Math.max(root.width - 20, 0)
        height: 1
        color: Theme.separator
    }
}
