import QtQuick
import Kavro.Foundation

// The small upper-case caption above a group of rows: Inter 11, semibold,
// letter spacing 0.7, secondary colour, cut at its box without an ellipsis.
Item {
    id: root

    property string text

    readonly property string shown_text: text.toUpperCase()
    readonly property real natural_width: Metrics.natural(Metrics.text_width(shown_text, Theme.text_font, Math.round(11 * Theme.scale),
                                                                             Theme.semibold, 0.7 * Theme.scale), Theme.scale)

    implicitWidth: natural_width
    implicitHeight: 14
    height: 14

    Item {
        width: root.width
        height: root.height
        clip: true
        Text {
            x: 0
            y: 0.34375
            width: root.width
            text: root.shown_text
            textFormat: Text.PlainText
            color: Theme.secondary
            font.family: Theme.text_font
            font.pixelSize: 11
            font.weight: Theme.semibold
            font.letterSpacing: 0.7
            Accessible.role: Accessible.StaticText
            Accessible.name: root.shown_text
        }
    }
}
