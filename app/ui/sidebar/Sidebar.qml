import QtQuick
import Kavro.Foundation
import Kavro.Window

// The window's left column: the library's sections and folders in a
// scrolling column, and at the bottom the update box, the processing box,
// the record slot and "Add an audio file…". It shows the App's values and
// forwards every press to the App's callbacks.
Item {
    id: root
    objectName: "sidebar"

    property var folders: App.folders
    property int memo_count: App.memo_count
    property int action_count: App.action_count
    property int review_count: App.review_count
    property int queue_count: App.queue_count
    property string sidebar_key: App.sidebar_key
    property string update_version: App.update_version
    property string processing_title: App.processing_title
    property string processing_step: App.processing_step
    property string processing_detail: App.processing_detail

    signal picked(string key)
    signal add_file()
    signal update_clicked()
    signal add_folder()

    onPicked: (key) => App.sidebar_picked(key)
    onAdd_file: App.add_recording()
    onUpdate_clicked: App.update_clicked()
    onAdd_folder: App.add_folder()

    readonly property real cell_width: width - 20
    readonly property bool queue_shown: queue_count > 0 || sidebar_key === "queue"

    Flickable {
        id: entries_scroll
        objectName: "entries_scroll"
        x: 10
        y: Theme.titlebar_height
        width: root.cell_width
        height: Math.max(0, bottom.y - y)
        contentWidth: width
        contentHeight: entries.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: entries
            objectName: "entries_column"
            x: 0
            y: 0
            width: entries_scroll.width
            spacing: 3
            bottomPadding: 12

            Item {
                objectName: "brand_row"
                width: entries.width
                height: 78
                LevelsMark {
                    objectName: "levels_mark"
                    x: 10
                    y: 43
                }
                WordMark {
                    objectName: "word_mark"
                    x: 37.5
                    y: 34
                    width: entries.width
                    height: 78
                }
            }
            SidebarItem {
                objectName: "entry_all"
                width: entries.width
                icon: "bubble.left.and.bubble.right"
                label: "Conversations"
                selected: root.sidebar_key === "all"
                onClicked: root.picked("all")
            }
            SidebarItem {
                objectName: "entry_memos"
                width: entries.width
                icon: "mic"
                label: "Memos"
                count: root.memo_count
                selected: root.sidebar_key === "memos"
                onClicked: root.picked("memos")
            }
            SidebarItem {
                objectName: "entry_actions"
                width: entries.width
                icon: "checklist"
                label: "My actions"
                count: root.action_count
                selected: root.sidebar_key === "actions"
                onClicked: root.picked("actions")
            }
            SidebarItem {
                objectName: "entry_review"
                width: entries.width
                icon: "questionmark.circle"
                label: "To review"
                count: root.review_count
                attention: true
                selected: root.sidebar_key === "review"
                onClicked: root.picked("review")
            }
            Loader {
                objectName: "queue_entry"
                active: root.queue_shown
                visible: active
                width: entries.width
                sourceComponent: SidebarItem {
                    width: entries.width
                    icon: "tray.and.arrow.down"
                    label: "Import queue"
                    count: root.queue_count
                    selected: root.sidebar_key === "queue"
                    onClicked: root.picked("queue")
                }
            }
            Item {
                objectName: "folders_header"
                width: entries.width
                height: 38
                SectionLabel {
                    x: 10
                    y: 18
                    text: "Folders"
                }
                Item {
                    objectName: "add_folder_button"
                    x: entries.width - 30
                    y: 16
                    width: 18
                    height: 18
                    Rectangle {
                        x: -4
                        y: -2
                        width: 26
                        height: 22
                        radius: 6
                        border.width: 0
                        color: add_folder_touch.containsMouse ? Theme.hover : "transparent"
                    }
                    Icon {
                        name: "plus"
                        size: 12
                        weight: Theme.semibold
                        color: Theme.secondary
                        x: (18 - Math.max(width, 0)) / 2
                        y: (18 - Math.max(height, 0)) / 2
                    }
                    MouseArea {
                        id: add_folder_touch
                        x: 0
                        y: 0
                        width: 18
                        height: 18
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.add_folder()
                    }
                }
            }
            Repeater {
                objectName: "folder_entries"
                model: root.folders
                SidebarItem {
                    required property var model
                    objectName: "folder_entry"
                    width: entries.width
                    icon: model.icon
                    label: model.name
                    count: model.count
                    drop_key: model.name
                    selected: root.sidebar_key === "folder=" + model.name
                    onClicked: root.picked("folder=" + model.name)
                }
            }
            Item {
                objectName: "vocabulary_header"
                width: entries.width
                height: 34
                SectionLabel {
                    x: 10
                    y: 16
                    text: "Vocabulary"
                }
            }
            SidebarItem {
                objectName: "entry_dictionary"
                width: entries.width
                icon: "character.book.closed"
                label: "Dictionary"
                selected: root.sidebar_key === "dictionary"
                onClicked: root.picked("dictionary")
            }
        }
    }

    Column {
        id: bottom
        objectName: "bottom_group"
        x: 10
        y: root.height - 20 - height
        width: root.cell_width

        Loader {
            objectName: "update_box"
            active: root.update_version !== ""
            visible: active
            width: root.cell_width
            // By URL, as the processing box below: loaded only when shown.
            source: "qrc:/Kavro/Sidebar/UpdateBox.qml"
            onLoaded: {
                item.version = Qt.binding(() => root.update_version)
                item.box_width = Qt.binding(() => root.cell_width)
                item.clicked.connect(() => root.update_clicked())
            }
        }
        Loader {
            objectName: "processing_box"
            active: root.processing_title !== ""
            visible: active
            width: root.cell_width
            source: "qrc:/Kavro/Sidebar/ProcessingBox.qml"
            onLoaded: {
                item.title = Qt.binding(() => root.processing_title)
                item.step = Qt.binding(() => root.processing_step)
                item.detail = Qt.binding(() => root.processing_detail)
                item.sidebar_width = Qt.binding(() => root.width)
                item.clicked.connect(() => root.picked("queue"))
            }
        }
        RecordSlot {
            objectName: "record_slot"
            width: root.cell_width
            sidebar_width: root.width
        }
        Item {
            objectName: "add_file_row"
            width: root.cell_width
            height: 22
            Item {
                id: band
                x: 0
                y: 6
                width: root.cell_width
                height: 16
                Row {
                    x: Math.round((band.width - width) / 2)
                    y: 0
                    spacing: 8
                    Icon {
                        name: "plus"
                        size: 13
                        color: Theme.secondary
                        height: Math.max(box_height, 16)
                    }
                    Body {
                        objectName: "add_file_text"
                        text: "Add an audio file…"
                        size: 13
                        color: Theme.secondary
                        width: natural_width
                    }
                }
                MouseArea {
                    objectName: "add_file_touch"
                    x: 0
                    y: 0
                    width: band.width
                    height: band.height
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.add_file()
                }
            }
        }
    }
}
