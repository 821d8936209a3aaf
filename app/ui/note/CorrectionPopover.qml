import QtQuick
import Kavro.Correction

// The window's one word-correction pop-over, 400 wide, holding the correction
// panel; the panel's close closes it, and so does Escape.
Popover {
    id: root
    width: 400
    escape_closes: true

    CorrectionPanel {
        anchors.fill: parent
        onClose: root.close()
    }
}
