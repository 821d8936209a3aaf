import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// One flagged word: the word in quotes, the time of its line when there is
// one, the recording's title at the right, Claude's guess and the line as
// lines of their own when given, then the three links; a line under every
// block but the last. Offsets fall on whole physical pixels of the column.
Item {
    id: block

    required property var model
    required property int index
    property bool last: false

    readonly property bool has_time: model.time_text !== ""
    readonly property bool has_guess: model.guess !== ""
    readonly property bool has_context: model.context !== ""
    readonly property real guess_y: has_time ? 39.25 : 38
    readonly property real context_y: guess_y + (has_guess ? guess.height + 5 : 0)
    readonly property real links_y: context_y + (has_context ? context.height + 5 : 0) + 2
    readonly property real block_height: links_y + 30 + (last ? 0 : 1)

    function snap(v) { return Metrics.snap(block.y + v, Theme.scale) - block.y }

    objectName: "block"
    height: block_height

    Body {
        id: word
        objectName: "word"
        x: 0
        y: block.snap(14)
        width: natural_width
        size: 15
        weight: 600
        text: "\u201c" + block.model.heard + "\u201d"
    }
    Loader {
        objectName: "time"
        active: block.has_time
        x: word.natural_width + 10
        y: block.snap(18.25)
        sourceComponent: TimeLink {
            text: block.model.time_text
            icon_offset: 18.25 - block.snap(18.25)
            onClicked: DictionaryData.play_at(block.model.recording, block.model.start, block.model.end)
        }
    }
    Body {
        objectName: "recording_title"
        x: block.width - natural_width
        y: block.snap(16)
        width: natural_width
        size: 13
        color: Theme.secondary
        text: block.model.title
    }
    Paragraph {
        id: guess
        objectName: "guess"
        visible: block.has_guess
        x: 0
        y: block.snap(block.guess_y)
        width: block.width
        text: block.model.guess
    }
    Paragraph {
        id: context
        objectName: "context"
        visible: block.has_context
        x: 0
        y: block.snap(block.context_y)
        width: block.width
        size: 12
        color: Theme.secondary
        max_lines: 2
        text: block.model.context
    }
    LinkButton {
        id: as_term
        objectName: "add_as_term"
        x: 0
        y: block.snap(block.links_y)
        text: "Add as term"
        onClicked: DictionaryData.add_as_term(block.model.heard)
    }
    LinkButton {
        id: as_spelling
        objectName: "add_as_spelling"
        x: as_term.width + 16
        y: block.snap(block.links_y)
        text: "Add as spelling of\u2026"
        onClicked: DictionaryData.add_as_spelling(block.model.heard)
    }
    LinkButton {
        objectName: "ignore"
        x: as_term.width + 16 + as_spelling.width + 16
        y: block.snap(block.links_y)
        text: "Ignore"
        color: Theme.secondary
        onClicked: DictionaryData.ignore(block.model.heard)
    }
    Rectangle {
        objectName: "separator"
        visible: !block.last
        x: 0
        y: block.snap(block.block_height - 1)
        width: block.width
        height: 1
        color: Theme.line
    }
}
