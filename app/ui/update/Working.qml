import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// While the update downloads or installs: what happens and the amounts, the
// progress line (full while installing), and Cancel, usable only while
// downloading.
Item {
    id: part

    readonly property bool downloading: UpdateData.state === "downloading"
    readonly property real row_height: Math.max(status.height, amounts.height)

    height: row_height + 72

    Paragraph {
        id: status
        objectName: "status"
        x: 0
        y: 6
        width: part.width - amounts.width
        size: 13
        weight: 600
        text: part.downloading ? "Downloading the update…" : "Installing the update… kavro opens again by itself."
    }
    Body {
        id: amounts
        objectName: "amounts"
        x: part.width - width
        y: 6
        width: UpdateData.progress_text === "" ? 0 : natural_width
        size: 12
        color: Theme.secondary
        text: UpdateData.progress_text
    }
    ProgressLine {
        objectName: "progress"
        x: 0
        y: 6 + part.row_height + 8
        width: part.width
        progress: UpdateData.state === "installing" ? 1.0 : UpdateData.done_fraction
    }
    PillButton {
        objectName: "cancel"
        x: Math.max(part.width - width, 0)
        y: part.height - 32
        label: "Cancel"
        enabled: part.downloading
        onClicked: UpdateData.cancel()
    }
}
