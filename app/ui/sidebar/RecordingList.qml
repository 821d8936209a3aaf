import QtQuick
import QtQuick.Shapes
import Kavro.Foundation
import Kavro.Window

// The middle column: the list's header, the search field, and the rows or
// the empty state, on a card rounded at its left corners. Shows the App's
// list properties and forwards every action to the App.
Item {
    id: root
    objectName: "recording_list"

    property string action: App.list_action
    property string action_icon: App.list_action_icon
    property string subtitle: App.list_subtitle
    property string empty_body: App.empty_body
    property string empty_icon: App.empty_icon
    property string empty_title: App.empty_title
    property bool is_folder: App.list_is_folder
    property var rows: App.rows
    property real rows_height: App.rows_height
    property string selected_id: App.selected_id
    property string icon: App.list_icon
    property string title: App.list_title
    property string search_text: App.search_text
    // True while the rows are taller than their view; the rows area keeps it.
    property bool overflows: false
    // How far below the visible rows the rows view makes rows (Qt's 320 px):
    // none until the window has drawn the open note, or its first frame when
    // no note is held back for the next, so those frames make only the rows
    // they show; from then on for every rows view the column makes.
    readonly property real rows_ahead: ahead.value
    AheadBand {
        id: ahead
        window: Note.state === NoteState.Held ? null : root.Window.window
        full: 320
    }

    signal action_clicked()
    signal edit_folder()
    signal recording_picked(string id)
    signal search_edited(string text)

    onAction_clicked: App.list_action_clicked()
    onEdit_folder: App.edit_folder(root.title)
    onRecording_picked: (id) => App.recording_picked(id)
    onSearch_edited: (text) => App.search_edited(text)

    readonly property int row_count: rows ? rows.count : 0
    readonly property real cell_y: header.height + 61

    // The card: left corners rounded, right ones square.
    Shape {
        id: card
        objectName: "list_card"
        anchors.fill: parent
        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillColor: Theme.surface
            startX: Theme.radius_large
            startY: 0
            PathLine { x: root.width; y: 0 }
            PathLine { x: root.width; y: root.height }
            PathLine { x: Theme.radius_large; y: root.height }
            PathArc { x: 0; y: root.height - Theme.radius_large; radiusX: Theme.radius_large; radiusY: Theme.radius_large }
            PathLine { x: 0; y: Theme.radius_large }
            PathArc { x: Theme.radius_large; y: 0; radiusX: Theme.radius_large; radiusY: Theme.radius_large }
        }
    }

    ListHeader {
        id: header
        x: 0
        y: 0
        width: root.width
        title: root.title
        icon: root.icon
        subtitle: root.subtitle
        is_folder: root.is_folder
        action: root.action
        action_icon: root.action_icon
        onAction_clicked: root.action_clicked()
        onEdit_folder: root.edit_folder()
    }

    Item {
        objectName: "search_bar"
        x: 0
        y: header.height + 4
        width: root.width
        height: 53
        SearchField {
            id: field
            objectName: "search_field"
            x: 14
            y: 14
            width: Math.max(0, root.width - 28)
            height: 31
            onEdited: (text) => root.search_edited(text)
        }
        Binding {
            target: field
            property: "text"
            value: root.search_text
        }
    }

    // The rows or the empty state, cut at the card's inner edge.
    Item {
        objectName: "list_cell"
        x: 1
        y: root.cell_y
        width: Math.max(0, root.width - 2)
        height: Math.max(0, root.height - root.cell_y - 1)
        clip: true
        // The rows by URL, so an empty list loads none of the rows' files.
        // Once made they stay while the list is empty, hidden: a search that
        // finds nothing and the key after it make and drop no view.
        Loader {
            id: rows_host
            objectName: "rows_host"
            x: -1
            y: 0
            width: root.width
            height: parent.height
            visible: root.row_count > 0
            function choose() {
                if (!visible)
                    return
                if (item)
                    item.shown_again()
                else
                    setSource("qrc:/Kavro/Sidebar/RecordingRows.qml", { list: root })
            }
            onVisibleChanged: choose()
            Component.onCompleted: choose()
        }
        Loader {
            objectName: "empty_host"
            x: -1
            y: 0
            width: root.width
            height: parent.height
            active: root.row_count === 0
            sourceComponent: ListEmpty {
                icon: root.empty_icon
                title: root.empty_title
                body: root.empty_body
            }
        }
    }

    // Over the content: the window's colour outside the rounded corners,
    // then the card's outline.
    Shape {
        objectName: "list_corners"
        anchors.fill: parent
        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillColor: Theme.tint
            startX: 0
            startY: 0
            PathLine { x: Theme.radius_large; y: 0 }
            PathArc { x: 0; y: Theme.radius_large; radiusX: Theme.radius_large; radiusY: Theme.radius_large; direction: PathArc.Counterclockwise }
            PathLine { x: 0; y: 0 }
        }
        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillColor: Theme.tint
            startX: 0
            startY: root.height
            PathLine { x: 0; y: root.height - Theme.radius_large }
            PathArc { x: Theme.radius_large; y: root.height; radiusX: Theme.radius_large; radiusY: Theme.radius_large; direction: PathArc.Counterclockwise }
            PathLine { x: 0; y: root.height }
        }
        ShapePath {
            strokeWidth: 1
            strokeColor: Theme.line
            fillColor: "transparent"
            startX: Theme.radius_large
            startY: 0.5
            PathLine { x: root.width - 0.5; y: 0.5 }
            PathLine { x: root.width - 0.5; y: root.height - 0.5 }
            PathLine { x: Theme.radius_large; y: root.height - 0.5 }
            PathArc { x: 0.5; y: root.height - Theme.radius_large; radiusX: Theme.radius_large - 0.5; radiusY: Theme.radius_large - 0.5 }
            PathLine { x: 0.5; y: Theme.radius_large }
            PathArc { x: Theme.radius_large; y: 0.5; radiusX: Theme.radius_large - 0.5; radiusY: Theme.radius_large - 0.5 }
        }
    }
}
