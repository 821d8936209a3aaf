import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The words flagged in recordings, shown while no entry is open: the title,
// its explanation and a line, then a block per word of
// DictionaryData.flagged, or "Nothing flagged." when there is none.
Item {
    id: root

    // The title's box is counted 2 px taller than the title.
    readonly property real title_height: title.height + 2
    readonly property real rule_y: 22 + title_height + 6 + explanation.height + 14
    readonly property real column_width: Math.min(width - Theme.scrollbar_width, 860) - 56
    readonly property bool has_rows: DictionaryData.flagged.count > 0

    PageTitle {
        id: title
        objectName: "title"
        x: 28
        y: 22
        lead: "Flagged in "
        accent: "recordings"
        size: 26
    }
    Body {
        id: explanation
        objectName: "explanation"
        x: 28
        y: 22 + root.title_height + 6
        width: natural_width
        color: Theme.secondary
        text: "Words Claude thinks were misheard but are not in the dictionary yet."
    }
    Rectangle {
        objectName: "rule"
        x: 0
        y: root.rule_y
        width: root.width
        height: 1
        color: Theme.line
    }
    Loader {
        objectName: "empty"
        active: !root.has_rows
        x: 28
        y: root.rule_y + 29
        sourceComponent: Item {
            width: nothing.x + nothing.width
            height: nothing.height
            // The check mark sits beside the words, centred on their line.
            Icon {
                id: mark
                objectName: "mark"
                name: "checkmark"
                size: 16
                weight: 700
                x: 0
                width: box_width
                height: box_height
                y: Metrics.snap((nothing.height - box_height) / 2, Theme.scale)
            }
            Title {
                id: nothing
                objectName: "nothing"
                x: mark.width + 8
                y: 0
                width: natural_width
                size: 16
                text: "Nothing flagged."
            }
        }
    }
    Loader {
        objectName: "list_host"
        active: root.has_rows
        x: 0
        y: root.rule_y + 1
        width: root.width
        height: root.height - root.rule_y - 1
        sourceComponent: ListView {
            id: list
            objectName: "list"
            clip: true
            bottomMargin: 16
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: false
            model: DictionaryData.flagged
            delegate: FlaggedBlock {
                x: 28
                width: root.column_width
                last: index + 1 === list.count
            }
        }
    }
}
