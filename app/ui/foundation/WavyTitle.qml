import QtQuick
import Kavro.Foundation

// The note title: one elided Title line at 28 px with the accent words
// underlined by a wave at the position and width the note view measured.
Item {
    id: root

    property string lead
    property string accent
    property real wave_x: 0
    property real wave_width: 0

    readonly property string title_text: lead === "" ? accent : lead + " " + accent
    readonly property bool wave_shown: wave_x + wave_width <= width + 1

    height: title.line_box + 2
    implicitHeight: height

    Title {
        id: title
        objectName: "title"
        x: 0
        y: 0
        size: 28
        letter_spacing: -0.56
        overflow: Text.ElideRight
        // Elided only when it does not fit, however the two measures round.
        width: Math.min(root.width, Math.max(natural_width, drawn_width))
        text: root.title_text
    }

    Item {
        width: 0
        height: 0
        clip: !root.wave_shown
        Wave {
            objectName: "wave"
            visible: root.wave_shown
            x: root.wave_x
            y: 23
            width: root.wave_width
            height: 14
            span: root.wave_width
            mid: (title.line_box - 29) * 0.55 + 6
        }
    }
}
