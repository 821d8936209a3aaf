import QtQuick
import QtQuick.Layouts
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The note screen: header, body (note column beside the transcript, or the
// column alone for a memo), player bar; the empty state while nothing is
// selected and the processing pane while the recording is in the pipeline.
// Everything shown comes from Note; every action ends in a Note callback.
Item {
    id: root

    // Hosted screens that other parts of the window provide; empty shows nothing.
    property url processing_source: "qrc:/Kavro/Processing/ProcessingPane.qml"
    property url column_source: "qrc:/Kavro/Note/NoteColumn.qml"
    property url claude_card_source: "qrc:/Kavro/Claude/ClaudeCard.qml"

    readonly property real header_height: header.item ? header.item.height : 0
    readonly property real bar_height: player.item ? player.item.bar_height : 0
    // What the player bar and its rule take at the pane's foot (the toast stays above it).
    readonly property real player_room: showing && Note.can_play ? bar_height + 1 : 0
    readonly property real body_height: height - (header_height + 1) - (Note.can_play ? bar_height + 1 : 0)
    readonly property real column_width: Note.is_memo ? width
        : Math.floor(width * Note.split * Theme.scale + 0.5) / Theme.scale
    readonly property real tab_height: Note.show_tabs ? 36 : 35
    readonly property real scrollbar_room: Note.column_height > body_height - tab_height - 1 ? Theme.scrollbar_width : 0
    readonly property real transcript_width: width - (column_width + 1)
    readonly property real column_row_width: (Note.is_memo ? Math.min(column_width - scrollbar_room, 780)
        : column_width - scrollbar_room) - 30
    readonly property real transcript_row_width: transcript_width - 30
        - (Note.transcript_height > body_height - 44 ? Theme.scrollbar_width : 0)
    readonly property bool showing: Note.state !== NoteState.Empty && Note.state !== NoteState.Held
    readonly property bool note_shown: Note.state === NoteState.Note
    readonly property bool two_columns: note_shown && !Note.is_memo

    // The header, the note column and the player are loaded by URL when
    // first needed and kept from then on, so a window with nothing selected
    // loads none of their files; the two pop-overs are made after the frame
    // that shows a note (make_ahead).
    property bool header_made: false
    property bool column_made: false
    property bool player_made: false

    // Reported after the current step (the pane can be made or sized while
    // the logic writes the globals); one report for a change of both.
    property bool started: false
    function report() { Note.laid_out(width, height) }
    Component.onCompleted: { started = true; Qt.callLater(report) }
    // While the open note is held back for the window's first frame, the
    // files its screens are made of are loaded on the engine's loader thread,
    // so the frame after makes them without loading them. They are asked for
    // once that frame is made and being drawn, behind the files it loads.
    property var loading: []
    readonly property bool held: Note.state === NoteState.Held
    Connections {
        target: root.held && root.loading.length === 0 ? root.Window.window : null
        function onAfterAnimating() { root.load_ahead() }
    }
    function load_ahead() {
        if (!held || loading.length > 0)
            return
        var files = ["qrc:/Kavro/Note/NoteHeader.qml", root.column_source, "qrc:/Kavro/Note/Transcript.qml",
                     "qrc:/Kavro/Note/PlayerBar.qml", "qrc:/Kavro/Controls/SectionBar.qml",
                     "qrc:/Kavro/Foundation/ResizeHandle.qml"]
        var made = []
        for (var i = 0; i < files.length; ++i)
            if (files[i] != "")
                made.push(Qt.createComponent(files[i], Component.Asynchronous))
        loading = made
        Icons.draw_ahead(root.first_icons, Theme.scale)
    }
    // The symbols the open note's first frame draws (name, size, weight): the
    // header's facts and menus, the points, the time links and the player.
    readonly property var first_icons: [
        ["arrow.clockwise", 13, 600], ["chevron.down", 8, 700], ["clock", 11, 400],
        ["bubble.left.and.bubble.right", 11, 400], ["mic", 11, 400], ["folder", 11, 400], ["calendar", 11, 400],
        ["checkmark", 11, 700], ["questionmark", 11, 700], ["exclamationmark.triangle", 11, 700],
        ["checkmark", 9, 700], ["play.fill", 7, 700], ["play.fill", 12, 500], ["play.fill", 13, 700]]
    onWidthChanged: if (started) Qt.callLater(report)
    onHeightChanged: if (started) Qt.callLater(report)

    Loader {
        objectName: "empty_state"
        active: Note.state === NoteState.Empty
        x: 0
        y: 0
        width: root.width
        height: root.height
        sourceComponent: Item {
            id: empty
            readonly property bool with_card: ClaudeData.needs_setup && root.claude_card_source != ""
            readonly property real card_width: Math.min(width - 56, 480)
            readonly property real card_min: card.item ? Math.max(card.item.Layout.minimumHeight || 0, 0) : 0
            readonly property real card_pref: card.item ? Math.max(card.item.implicitHeight, card_min) : 0
            readonly property real block: title.height + 8 + text.height + (with_card ? 8 + card_pref + 22 : 0)
            readonly property real block_top: height > block ? (height - block) / 2 : 0
            // Only the card's row gives way when the block does not fit, never below its minimum.
            readonly property real card_row: height > block ? card_pref + 22
                : Math.max(height - (title.height + 8 + text.height + 8), card_min + 22)

            Title {
                id: title
                objectName: "empty_title"
                text: Note.empty_title
                size: 18
                width: natural_width
                x: Math.max(empty.width - width, 0) / 2
                y: empty.block_top
            }
            Body {
                id: text
                objectName: "empty_text"
                text: Note.empty_text
                color: Theme.secondary
                width: natural_width
                x: Math.max(empty.width - width, 0) / 2
                y: title.y + title.height + 8
            }
            Loader {
                id: card
                objectName: "claude_card"
                active: empty.with_card
                source: root.claude_card_source
                width: empty.card_width
                height: empty.card_row - 22
                x: Math.max(empty.width - width, 0) / 2
                y: text.y + text.height + 8 + 22
            }
        }
    }

    Item {
        objectName: "header_group"
        visible: root.showing
        x: 0
        y: 0
        width: root.width
        height: root.header_height
        Loader {
            id: header
            objectName: "header_host"
            active: root.showing || root.header_made
            source: "qrc:/Kavro/Note/NoteHeader.qml"
            x: 0
            y: 0
            width: root.width
            onLoaded: {
                item.objectName = "header"
                item.correction_popover = correction_popover
                item.calendar_popover = calendar_popover
                root.header_made = true
            }
        }
    }

    Rectangle {
        objectName: "header_rule"
        visible: root.showing
        x: 0
        y: root.header_height
        width: root.width
        height: 1
        color: Theme.line
    }

    Item {
        objectName: "left_column"
        visible: root.note_shown
        x: 0
        y: root.header_height + 1
        width: root.column_width
        height: root.body_height
        Item {
            objectName: "column_clip"
            width: root.column_width
            height: root.body_height
            clip: true
            Loader {
                objectName: "section_bar_host"
                active: root.note_shown || root.column_made
                visible: Note.tabs.count > 0
                x: 0
                y: 0
                width: root.column_width
                source: "qrc:/Kavro/Controls/SectionBar.qml"
                onLoaded: {
                    item.objectName = "section_bar"
                    item.tabs = Qt.binding(() => Note.tabs)
                    item.show_tabs = Qt.binding(() => Note.show_tabs)
                    item.clicked.connect((key) => Note.tab_picked(key))
                }
            }
            Rectangle {
                objectName: "section_rule"
                visible: Note.tabs.count > 0
                x: 0
                y: root.tab_height
                width: root.column_width
                height: 1
                color: Theme.line
            }
            Loader {
                id: column_host
                objectName: "note_column"
                active: root.note_shown || root.column_made
                onLoaded: root.column_made = true
                source: root.column_source
                x: 0
                y: root.tab_height + 1
                width: root.column_width
                height: root.body_height - (root.tab_height + 1)
            }
            Binding { target: column_host.item; property: "row_width"; value: root.column_row_width; when: !!column_host.item }
            Binding { target: column_host.item; property: "correction_popover"; value: correction_popover; when: !!column_host.item }
        }
    }

    Loader {
        objectName: "split_host"
        active: root.two_columns
        x: root.column_width
        y: root.header_height + 1
        width: 1
        height: root.body_height
        source: "qrc:/Kavro/Foundation/ResizeHandle.qml"
        onLoaded: {
            item.objectName = "split"
            item.total_width = Qt.binding(() => root.width)
            item.share = Qt.binding(() => Note.split)
            item.dragged.connect((share) => Note.split_dragged(share))
            item.reset.connect(() => Note.split_reset())
        }
    }

    Loader {
        objectName: "transcript_host"
        active: root.two_columns
        x: root.column_width + 1
        y: root.header_height + 1
        width: root.transcript_width
        height: root.body_height
        clip: true
        source: "qrc:/Kavro/Note/Transcript.qml"
        onLoaded: item.objectName = "transcript"
    }

    // The processing pane's Claude card: the same file as the empty state's.
    Component {
        id: pane_card
        Loader { source: root.claude_card_source }
    }

    Loader {
        objectName: "processing_host"
        active: Note.state === NoteState.Pipeline
        source: root.processing_source
        onLoaded: if (item.claude_card !== undefined)
            item.claude_card = Qt.binding(() => root.claude_card_source != "" ? pane_card : null)
        x: 0
        y: root.header_height + 1
        width: root.width
        height: root.body_height
    }

    Rectangle {
        objectName: "player_rule"
        visible: root.showing && Note.can_play
        x: 0
        y: root.height - root.bar_height - 1
        width: root.width
        height: 1
        color: Theme.line
    }

    Loader {
        id: player
        objectName: "player"
        active: (root.showing && Note.can_play) || root.player_made
        onLoaded: root.player_made = true
        source: "qrc:/Kavro/Note/PlayerBar.qml"
        visible: root.showing && Note.can_play
        x: 0
        y: root.height - root.bar_height
        width: root.width
    }

    // The pop-overs as the header and the warning rows use them (open_at in
    // the pane's coordinates, close); each is made, as the pane's child, at
    // its first opening or ahead of it (make_ahead).
    component MadeOnUse: QtObject {
        property url source
        property string name
        property var made: null
        property var component: null
        readonly property Item parent: root
        signal ready()
        function make() {
            if (!made) {
                if (!component || component.status !== Component.Ready)
                    component = Qt.createComponent(source)
                made = component.createObject(root, { objectName: name })
            }
            ready()
        }
        // Compiles the file on the engine's loader thread, then makes the
        // pop-over, hidden, in an idle slice of its own.
        function make_ahead() {
            if (made || component)
                return ready()
            component = Qt.createComponent(source, Component.Asynchronous)
            if (component.status === Component.Loading)
                component.statusChanged.connect(() => Qt.callLater(make))
            else
                Qt.callLater(make)
        }
        function open_at(x, y) {
            make()
            made.open_at(x, y)
        }
        function close() {
            if (made)
                made.close()
        }
    }
    MadeOnUse { id: correction_popover; source: "qrc:/Kavro/Note/CorrectionPopover.qml"; name: "correction_popover" }
    MadeOnUse {
        id: calendar_popover
        source: "qrc:/Kavro/Note/CalendarPopover.qml"
        name: "calendar_popover"
        onReady: correction_popover.make_ahead()
    }
    // Once the frame that shows a note is drawn, the pop-overs are made ahead
    // of their first opening, one after the other, so that opening only
    // shows one.
    Connections {
        target: root.showing && !calendar_popover.component ? root.Window.window : null
        function onFrameSwapped() { calendar_popover.make_ahead() }
    }
}
