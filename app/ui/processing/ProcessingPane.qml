import QtQuick
import Kavro.Foundation

// What the note screen shows for a recording whose run is not done: the
// processing sections in a scroll area that fills the pane. The sections are
// at most 640 wide and keep to the left; a narrow pane scrolls sideways.
Item {
    id: root

    // The Claude set-up card, shown while the run waits for Claude.
    property Component claude_card: null

    readonly property real section_width: Math.max(Math.min(width - 56, 640), 0)

    implicitWidth: column.width
    implicitHeight: column.preferred_height

    Flickable {
        id: scroll
        objectName: "scroll"
        x: 0
        y: 0
        width: root.width
        height: root.height
        clip: true
        contentWidth: Math.max(root.width, column.minimum_width)
        contentHeight: column.preferred_height

        PaneSections {
            id: column
            objectName: "column"
            x: 0
            y: 0
            section_width: root.section_width
            claude_card: root.claude_card
        }
    }
}
