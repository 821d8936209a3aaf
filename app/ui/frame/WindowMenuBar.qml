import QtQuick
import QtQuick.Controls
import Kavro.Window

// The window's own menu bar: the application menu, then the five menus with
// their items, titles, enabled states and shortcuts (Ctrl where the Mac has
// Command). Every item but the list toggle reports through AppMenu.picked.
// The application menu holds the settings and quit items; the shell adds
// its update item at the top.
MenuBar {
    id: bar
    objectName: "menu_bar"

    Menu {
        objectName: "app_menu"
        title: "kavro"
        MenuRow { objectName: "menu_settings"; action: Action { text: "Settings…"; shortcut: "Ctrl+,"; onTriggered: AppMenu.picked("settings") } }
        MenuSeparator {}
        MenuRow { objectName: "menu_quit"; action: Action { text: "Quit kavro"; shortcut: "Ctrl+Q"; onTriggered: AppMenu.picked("quit") } }
    }
    Menu {
        objectName: "file_menu"
        title: "File"
        MenuRow { objectName: "menu_record"; action: Action { text: AppMenu.record_title; shortcut: "Ctrl+R"; enabled: AppMenu.record_enabled; onTriggered: AppMenu.picked("record") } }
        MenuRow { objectName: "menu_add"; action: Action { text: "Add Audio File…"; shortcut: "Ctrl+O"; onTriggered: AppMenu.picked("add") } }
        MenuSeparator {}
        MenuRow { objectName: "menu_wispr"; action: Action { text: "Import from Wispr"; enabled: AppMenu.wispr_enabled; onTriggered: AppMenu.picked("import:wispr") } }
        MenuRow { objectName: "menu_pocket"; action: Action { text: "Import from Pocket"; enabled: AppMenu.pocket_enabled; onTriggered: AppMenu.picked("import:pocket") } }
    }
    Menu {
        title: "View"
        MenuRow {
            objectName: "menu_list"
            action: Action {
                text: AppMenu.list_shown ? "Hide Recordings List" : "Show Recordings List"
                shortcut: "Ctrl+0"
                onTriggered: AppMenu.list_shown = !AppMenu.list_shown
            }
        }
    }
    Menu {
        title: "Playback"
        MenuRow { objectName: "menu_play"; action: Action { text: AppMenu.playing ? "Pause" : "Play"; shortcut: "Ctrl+Return"; enabled: AppMenu.play_enabled; onTriggered: AppMenu.picked("play") } }
        MenuRow { objectName: "menu_back"; action: Action { text: "Back 5 Seconds"; shortcut: "Ctrl+Left"; enabled: AppMenu.play_enabled; onTriggered: AppMenu.picked("back") } }
        MenuRow { objectName: "menu_forward"; action: Action { text: "Forward 5 Seconds"; shortcut: "Ctrl+Right"; enabled: AppMenu.play_enabled; onTriggered: AppMenu.picked("forward") } }
        MenuSeparator {}
        MenuRow { objectName: "menu_speed"; action: Action { text: AppMenu.speed_title; onTriggered: AppMenu.picked("speed") } }
    }
    Menu {
        title: "Recording"
        MenuRow { objectName: "menu_move"; action: Action { text: AppMenu.move_title; enabled: AppMenu.move_enabled; onTriggered: AppMenu.picked("move") } }
        MenuRow { objectName: "menu_speakers"; action: Action { text: "Confirm Speakers…"; shortcut: "Ctrl+K"; enabled: AppMenu.speakers_enabled; onTriggered: AppMenu.picked("speakers") } }
        MenuRow { objectName: "menu_finder"; action: Action { text: "Show in Files"; enabled: AppMenu.finder_enabled; onTriggered: AppMenu.picked("finder") } }
        MenuSeparator {}
        MenuRow { objectName: "menu_delete"; action: Action { text: AppMenu.delete_title; enabled: AppMenu.delete_enabled; onTriggered: AppMenu.picked("delete") } }
    }
    Menu {
        title: "Help"
        MenuRow { objectName: "menu_acknowledgements"; action: Action { text: "Acknowledgements"; enabled: AppMenu.acknowledgements_enabled; onTriggered: AppMenu.picked("acknowledgements") } }
    }
}
