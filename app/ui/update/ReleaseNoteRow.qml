import QtQuick
import Kavro.Foundation

// One release note: a bullet, then the bold lead-in on a line of its own
// and the rest below it, both 16 from the left; no line for an empty part.
Item {
    id: row

    property string lead
    property string text

    height: Math.max(bullet.height, lines.height)

    Paragraph {
        id: bullet
        objectName: "bullet"
        x: 0
        y: 0
        width: 8
        size: 13
        text: "•"
    }
    Column {
        id: lines
        x: 16
        y: 0
        width: row.width - 16
        spacing: 2
        Paragraph {
            objectName: "lead"
            visible: row.lead !== ""
            width: lines.width
            size: 13
            weight: 600
            text: row.lead
        }
        Paragraph {
            objectName: "text"
            visible: row.text !== ""
            width: lines.width
            size: 13
            text: row.text
        }
    }
}
