import QtQuick
import Kavro.Foundation

// The menu bar's titles as the first frame shows them, in plain items drawn
// as the bar's style draws them, until the bar itself is made.
Rectangle {
    id: titles
    objectName: "menu_bar_titles"
    property var names: []
    implicitHeight: Math.max(20, row.height)
    color: palette.window

    // The style's line under the bar: its window colour darkened, merged
    // 60 : 40 with its outline lightened, in whole channel steps.
    function merged(a, b, factor) {
        function part(x, y) { return Math.floor(Math.round(x * 255) * factor / 100) + Math.floor(Math.round(y * 255) * (100 - factor) / 100) }
        return Qt.rgba(part(a.r, b.r) / 255, part(a.g, b.g) / 255, part(a.b, b.b) / 255, 1)
    }

    Row {
        id: row
        Repeater {
            model: titles.names
            Item {
                width: Math.max(20, title.implicitWidth + 12)
                height: Math.max(20, title.implicitHeight + 12)
                Text {
                    id: title
                    x: 6
                    y: 6
                    text: modelData
                    textFormat: Text.PlainText
                    font.family: Theme.text_font
                    font.pixelSize: 14
                    color: titles.palette.text
                }
            }
        }
    }
    Rectangle {
        y: titles.height - 1
        width: titles.width
        height: 1
        color: titles.merged(Qt.darker(titles.palette.window, 1.2), Qt.lighter(Qt.darker(titles.palette.window, 1.4), 1.4), 60)
    }
}
