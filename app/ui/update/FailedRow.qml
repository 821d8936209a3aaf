import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// Why the last download or install failed, in a tinted box, with Close and
// Try Again under it at the right.
Item {
    id: row

    height: problem.height + 68

    Rectangle {
        objectName: "box"
        x: 0
        y: 6
        width: row.width
        height: problem.height + 20
        radius: 8
        color: Theme.highlight
        Paragraph {
            id: problem
            objectName: "problem"
            x: 10
            y: 10
            width: row.width - 20
            size: 13
            text: UpdateData.problem
        }
    }
    PillButton {
        objectName: "close"
        x: again.x - 10 - width
        y: row.height - 32
        label: "Close"
        onClicked: UpdateData.later()
    }
    PillButton {
        id: again
        objectName: "try_again"
        x: row.width - width
        y: row.height - 32
        label: "Try Again"
        primary: true
        onClicked: UpdateData.install()
    }
}
