import QtQuick
import Kavro.Foundation
import Kavro.Window

// The dictionary screen: the entry list on the left, a line, and to its right
// the flagged words or, while an entry is open, its editor. Each is placed
// here and reads DictionaryData itself.
Item {
    id: root

    readonly property real list_width: DictionaryData.list_width

    EntryList {
        objectName: "entry_list"
        x: 0
        y: 0
        width: root.list_width
        height: root.height
    }
    Rectangle {
        objectName: "divider"
        x: root.list_width
        y: 0
        width: 1
        height: root.height
        color: Theme.line
    }
    Loader {
        objectName: "flagged_host"
        active: !DictionaryData.editing
        x: root.list_width
        y: 0
        width: root.width - root.list_width
        height: root.height
        sourceComponent: FlaggedWords {}
    }
    Loader {
        objectName: "editor_host"
        active: DictionaryData.editing
        x: root.list_width
        y: 0
        width: root.width - root.list_width
        height: root.height
        sourceComponent: EntryEditor {}
    }
}
