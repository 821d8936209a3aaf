import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The dictionary's left column: the search field, the rows of
// DictionaryData.rows (the flagged row, then each section's heading and
// entries) and "Undo last change" at the foot.
Item {
    id: root

    // The rows are taller than the area they scroll in: the rows keep the
    // scroll bar's width free at their right.
    property bool overflowing: false
    readonly property real area_height: height - 97
    readonly property real rows_height: DictionaryData.rows_height
    readonly property real right_inset: 10 + (overflowing ? Theme.scrollbar_width : 0)

    // A new size decides at once; growing rows only past 1 px.
    function follow_area() { overflowing = area_height < rows_height }
    function follow_rows() { overflowing = overflowing ? area_height < rows_height : area_height + 1 < rows_height }
    Component.onCompleted: follow_area()
    onArea_heightChanged: follow_area()
    onRows_heightChanged: follow_rows()

    // The frame: rounded on the left, square on the right.
    Item {
        x: 0
        y: 0
        width: root.width
        height: root.height
        clip: true
        Rectangle {
            objectName: "frame"
            x: 0
            y: 0
            width: root.width + 16
            height: root.height
            radius: 16
            color: Theme.surface
            border.width: 1
            border.color: Theme.line
        }
        Rectangle {
            x: root.width - 1
            y: 0
            width: 1
            height: root.height
            color: Theme.line
        }
    }

    Item {
        x: 0
        y: 0
        width: root.width
        height: root.height
        clip: true

        SearchField {
            id: search
            objectName: "search"
            x: 14
            y: 14
            width: root.width - 28
            placeholder: "Search the dictionary"
            placeholder_color: Theme.dictionary_placeholder
            text: DictionaryData.search
            onEdited: (text) => {
                DictionaryData.search = text
                DictionaryData.search_edited(text)
            }
        }

        ListView {
            id: rows
            objectName: "rows"
            x: 0
            y: 57
            width: root.width
            height: root.area_height
            clip: true
            spacing: 2
            bottomMargin: 14
            boundsBehavior: Flickable.StopAtBounds
            // Rows that leave are kept for rows that come, so a keystroke
            // that changes many rows makes few delegates.
            reuseItems: true
            model: DictionaryData.rows

            delegate: EntryRow {
                x: 10
                width: rows.width - 10 - root.right_inset
            }
        }

        LinkButton {
            objectName: "undo"
            x: 22
            y: root.height - 26
            text: "Undo last change"
            color: Theme.secondary
            enabled: DictionaryData.can_undo
            onClicked: DictionaryData.undo()
        }
    }
}
