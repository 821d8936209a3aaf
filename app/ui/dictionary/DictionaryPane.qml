import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The dictionary screen: the entry list on the left, a line, and to its right
// the flagged words or, while an entry is open, its editor. Each is placed
// here and reads DictionaryData itself. A dictionary.yml that does not read
// shows its error alone, with nothing that would write the file.
Item {
    id: root

    readonly property real list_width: DictionaryData.list_width
    readonly property bool readable: DictionaryData.unread === ""

    EntryList {
        objectName: "entry_list"
        visible: root.readable
        x: 0
        y: 0
        width: root.list_width
        height: root.height
    }
    Rectangle {
        objectName: "divider"
        visible: root.readable
        x: root.list_width
        y: 0
        width: 1
        height: root.height
        color: Theme.line
    }
    Loader {
        objectName: "flagged_host"
        active: root.readable && !DictionaryData.editing
        x: root.list_width
        y: 0
        width: root.width - root.list_width
        height: root.height
        sourceComponent: FlaggedWords {}
    }
    Loader {
        objectName: "editor_host"
        active: root.readable && DictionaryData.editing
        x: root.list_width
        y: 0
        width: root.width - root.list_width
        height: root.height
        sourceComponent: EntryEditor {}
    }
    Loader {
        objectName: "unread"
        active: !root.readable
        x: 28
        y: 28
        width: Math.min(root.width, 680) - 56
        sourceComponent: Banner {
            warning: true
            text: DictionaryData.unread
        }
    }
}
