import QtQuick
import Kavro.Controls
import Kavro.Window

// Skip at the left edge; Remind Me Later and Install Update at the right.
Item {
    id: row

    height: 38

    PillButton {
        objectName: "skip"
        x: 0
        y: 6
        label: "Skip This Version"
        onClicked: UpdateData.skip()
    }
    PillButton {
        objectName: "later"
        x: install.x - 10 - width
        y: 6
        label: "Remind Me Later"
        onClicked: UpdateData.later()
    }
    PillButton {
        id: install
        objectName: "install"
        x: Math.max(row.width - width, 0)
        y: 6
        label: "Install Update"
        primary: true
        onClicked: UpdateData.install()
    }
}
