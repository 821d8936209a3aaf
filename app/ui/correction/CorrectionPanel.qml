import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The "Correct a word" card of a pop-over: 400 wide, a pointer in its top
// 9 px, and a column of cells that shows CorrectionData and sends its
// callbacks. Its implicit height is the column's preferred height; the host
// makes it that plus 9 high. `close` asks the host to close the pop-over.
Item {
    id: root
    objectName: "correction_panel"

    // The host's: false when the pop-over was moved off its anchor, where
    // the pointer would point at nothing.
    property bool pointed: true

    signal close()

    // The column's preferred height: 18 above and below, 12 between the
    // cells shown.
    readonly property real column_height: 36 + cells.height

    width: 400
    implicitWidth: 400
    implicitHeight: column_height

    Shadow {
        x: 0
        y: 9
        width: 400
        height: root.height
        radius: 10
        offset_y: 8
        blur: 24
        color: Theme.menu_shadow
    }
    Rectangle {
        objectName: "card"
        x: 0
        y: 9
        width: 400
        height: root.height
        radius: 10
        color: Theme.card
    }
    PopoverPointer {
        objectName: "pointer"
        visible: root.pointed
        x: 190
        y: 0
    }
    Rectangle {
        x: 0
        y: 9
        width: 400
        height: root.height
        radius: 10
        color: "transparent"
        border.width: 0.5
        border.color: Theme.menu_border
    }
    Rectangle {
        objectName: "seam"
        visible: root.pointed
        x: 191
        y: 9
        width: 18
        height: 1
        color: Theme.card
    }

    Column {
        id: cells
        objectName: "cells"
        x: 18
        y: 9 + 18
        width: 364
        spacing: 12

        Title {
            objectName: "panel_title"
            width: Math.max(natural_width, 364)
            text: "Correct a word"
            size: 15
        }
        Loader {
            objectName: "chips_cell"
            active: CorrectionData.words.length > 0
            visible: active
            width: 364
            height: active ? CorrectionData.words_height : 0
            sourceComponent: WordChips {
                words: CorrectionData.words
                onPicked: (word) => CorrectionData.pick_word(word)
            }
        }
        WordGrid {
            objectName: "grid"
            from_text: CorrectionData.from
            to_text: CorrectionData.to
            onFrom_edited: (text) => CorrectionData.from_edited(text)
            onTo_edited: (text) => CorrectionData.to_edited(text)
        }
        HintLine {
            objectName: "hint_line"
            text: CorrectionData.hint
            icon: CorrectionData.hint_icon
        }
        Loader {
            objectName: "remember_cell"
            active: CorrectionData.can_remember
            visible: active
            width: 364
            height: active ? 24 : 0
            sourceComponent: RememberRow {
                checked: CorrectionData.remember
                text: CorrectionData.remember_text
                new_entry: CorrectionData.new_entry
                kind: CorrectionData.kind
                onToggled: CorrectionData.toggle_remember()
                onPicked: (kind) => CorrectionData.pick_kind(kind)
            }
        }
        Item {
            objectName: "buttons"
            width: 364
            height: 32
            CardButton {
                objectName: "cancel"
                x: replace.x - 8 - width
                y: 0
                text: "Cancel"
                onClicked: root.close()
            }
            CardButton {
                id: replace
                objectName: "replace"
                x: 364 - width
                y: 0
                accent: true
                active: CorrectionData.can_replace
                text: "Replace"
                onClicked: {
                    if (!CorrectionData.can_replace)
                        return
                    CorrectionData.replace()
                    root.close()
                }
            }
        }
    }
}
