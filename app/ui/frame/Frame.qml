import QtQuick
import Kavro.Foundation
import Kavro.Frame
import Kavro.Window

// The main window: the menu bar, the sidebar, the recording list column and the content
// card with one screen, the window-wide drop of audio files, and the toast,
// the sheets and the first-recording notice over everything. It chooses its
// columns and screen itself from the globals the logic writes, and decides
// nothing else.
Window {
    id: root
    objectName: "frame"
    title: "kavro"
    color: Theme.tint
    width: 1440
    height: 900
    minimumWidth: 1100
    minimumHeight: 700
    visible: false

    // Where the other groups' screens come from; an empty host shows nothing.
    property url sidebar_source: ""
    property url list_source: ""
    property url note_source: ""
    property url folder_source: ""
    property url models_source: ""
    property url actions_source: ""
    property url dictionary_source: ""
    property url speakers_source: ""
    property url update_source: ""
    property url add_source: ""
    property url reprocess_source: ""
    property url notice_source: ""

    // The window's own choice of columns and screen, from the globals.
    readonly property bool columns_shown: App.sidebar_key !== "actions" && App.sidebar_key !== "dictionary"
    readonly property bool list_visible: columns_shown && AppMenu.list_shown
    readonly property real note_x: list_visible ? App.note_left : App.sidebar_width
    readonly property real note_y: Theme.titlebar_height + 10
    readonly property real note_width: width - note_x - 10
    readonly property real note_height: content.height - Theme.titlebar_height - 20
    // The toast sits above the note's player bar, never over its play disc.
    readonly property real toast_lift: screen_host.item && screen_host.item.player_room > 0
        ? content.height - (note_y + note_height) + screen_host.item.player_room : 0
    // The note column's screen, first match wins.
    readonly property string screen: !columns_shown ? App.sidebar_key
        : App.folder_page_open ? "folder"
        : ModelsData.needed ? "models" : "note"

    // The drag data the logic reads: the plain text and the dropped addresses.
    function drag_data(drag) {
        var urls = []
        for (var i = 0; i < drag.urls.length; ++i) urls.push(String(drag.urls[i]))
        return drag.hasText ? { text: drag.text, urls: urls } : { urls: urls }
    }

    // The menu bar's items and their shortcuts, from the start.
    MenuEntries { id: menu_entries }

    // The menu bar: its titles drawn plainly for the first frame, the bar
    // itself (with the menus' style) made once that frame is drawn.
    signal menu_bar_made()
    function make_menu_bar() {
        menu_bar.setSource("qrc:/Kavro/Frame/WindowMenuBar.qml", { entries: menu_entries })
        root.menu_bar_made()
    }
    readonly property real menu_bar_height: menu_bar.item ? menu_bar.item.height : titles.height
    MenuBarTitles {
        id: titles
        visible: !menu_bar.item
        width: root.width
        height: implicitHeight
        names: ["kavro", "File", "View", "Playback", "Recording", "Help"]
    }
    Loader {
        id: menu_bar
        objectName: "menu_bar_host"
        width: root.width
    }
    FirstFrame {
        window: root
        // After what else waited for the first frame (the open note): the
        // bar's titles are drawn already.
        onDrawn_changed: Qt.callLater(root.make_menu_bar)
    }

    Item {
        id: content
        objectName: "content"
        x: 0
        y: root.menu_bar_height
        width: root.width
        height: root.height - root.menu_bar_height

        DropArea {
            objectName: "window_drop"
            x: 0
            y: 0
            width: content.width
            height: content.height
            onEntered: (drag) => { drag.accepted = Drags.has_audio(root.drag_data(drag)) }
            onDropped: (drop) => {
                var data = root.drag_data(drop)
                if (!Drags.has_audio(data)) return
                Drags.files_dropped(data)
                drop.accept()
            }
        }

        Loader {
            objectName: "sidebar_host"
            x: 0
            y: 0
            width: App.sidebar_width
            height: content.height
            source: root.sidebar_source
        }

        Loader {
            objectName: "list_host"
            active: root.list_visible
            x: App.sidebar_width
            y: root.note_y
            width: App.note_left - App.sidebar_width
            height: root.note_height
            source: root.list_source
        }

        Item {
            id: card
            objectName: "card"
            x: root.note_x
            y: root.note_y
            width: root.note_width
            height: root.note_height

            Rectangle {
                x: 0
                y: 0
                width: card.width
                height: card.height
                color: Theme.card
                border.width: 1
                border.color: Theme.line
                radius: Theme.radius_large
            }
            // Square left corners where the card meets the list column.
            Rectangle {
                objectName: "card_square_left"
                visible: root.list_visible
                x: 0
                y: 0
                width: Theme.radius_large + 1
                height: card.height
                color: Theme.card
                Rectangle { x: 0; y: 0; width: parent.width; height: 1; color: Theme.line }
                Rectangle { x: 0; y: parent.height - 1; width: parent.width; height: 1; color: Theme.line }
                Rectangle { x: 0; y: 0; width: 1; height: parent.height; color: Theme.line }
            }

            Item {
                objectName: "card_clip"
                x: 1
                y: 1
                width: card.width - 2
                height: card.height - 2
                clip: true
                Loader {
                    id: screen_host
                    objectName: "screen_host"
                    property string screen: root.screen
                    x: -1
                    y: -1
                    width: root.note_width
                    height: root.note_height
                    source: screen === "actions" ? root.actions_source
                        : screen === "dictionary" ? root.dictionary_source
                        : screen === "folder" ? root.folder_source
                        : screen === "models" ? root.models_source : root.note_source
                }
            }
        }

        // The toast and the alert are loaded by URL when shown, so a window
        // that shows neither loads neither file.
        Loader {
            objectName: "toast_host"
            active: Toast.text !== ""
            x: 0
            y: 0
            width: content.width
            height: content.height
            source: "qrc:/Kavro/Frame/ToastCard.qml"
            onLoaded: {
                item.area_width = Qt.binding(() => content.width)
                item.area_height = Qt.binding(() => content.height)
                item.lift = Qt.binding(() => root.toast_lift)
            }
        }

        SheetHost { key: "speakers"; source: root.speakers_source }
        Loader {
            objectName: "alert_host"
            active: Sheets.current === "delete"
            x: 0
            y: 0
            width: content.width
            height: content.height
            source: "qrc:/Kavro/Frame/Alert.qml"
        }
        SheetHost { key: "update"; source: root.update_source }
        SheetHost { key: "add"; source: root.add_source }
        SheetHost { key: "reprocess"; source: root.reprocess_source }

        Loader {
            objectName: "notice_host"
            active: Calls.notice_visible
            x: 0
            y: 0
            width: content.width
            height: content.height
            source: root.notice_source
        }
    }
}
