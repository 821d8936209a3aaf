import QtQuick
import QtQuick.Controls
import Kavro.Window

// The window's own menu bar: the application menu, then the five menus with
// their items, titles, enabled states and shortcuts (Ctrl where the Mac has
// Command). Every item but the list toggle reports through AppMenu.picked.
// The application menu holds the settings and quit items; the shell adds
// its update item at the top. The actions (and so their shortcuts) exist
// from the start; each menu makes its items when it first opens.
MenuBar {
    id: bar
    objectName: "menu_bar"

    // The actions, held by the bar itself: a menu's own Action children
    // would each make its item at once.
    Action { id: settings; text: "Settings…"; shortcut: "Ctrl+,"; onTriggered: AppMenu.picked("settings") }
    Action { id: quit; text: "Quit kavro"; shortcut: "Ctrl+Q"; onTriggered: AppMenu.picked("quit") }
    Action { id: record; text: AppMenu.record_title; shortcut: "Ctrl+R"; enabled: AppMenu.record_enabled; onTriggered: AppMenu.picked("record") }
    Action { id: add; text: "Add Audio File…"; shortcut: "Ctrl+O"; onTriggered: AppMenu.picked("add") }
    Action { id: wispr; text: "Import from Wispr"; enabled: AppMenu.wispr_enabled; onTriggered: AppMenu.picked("import:wispr") }
    Action { id: pocket; text: "Import from Pocket"; enabled: AppMenu.pocket_enabled; onTriggered: AppMenu.picked("import:pocket") }
    Action {
        id: list
        text: AppMenu.list_shown ? "Hide Recordings List" : "Show Recordings List"
        shortcut: "Ctrl+0"
        onTriggered: AppMenu.list_shown = !AppMenu.list_shown
    }
    Action { id: play; text: AppMenu.playing ? "Pause" : "Play"; shortcut: "Ctrl+Return"; enabled: AppMenu.play_enabled; onTriggered: AppMenu.picked("play") }
    Action { id: back; text: "Back 5 Seconds"; shortcut: "Ctrl+Left"; enabled: AppMenu.play_enabled; onTriggered: AppMenu.picked("back") }
    Action { id: forward; text: "Forward 5 Seconds"; shortcut: "Ctrl+Right"; enabled: AppMenu.play_enabled; onTriggered: AppMenu.picked("forward") }
    Action { id: speed; text: AppMenu.speed_title; onTriggered: AppMenu.picked("speed") }
    Action { id: move; text: AppMenu.move_title; enabled: AppMenu.move_enabled; onTriggered: AppMenu.picked("move") }
    Action { id: speakers; text: "Confirm Speakers…"; shortcut: "Ctrl+K"; enabled: AppMenu.speakers_enabled; onTriggered: AppMenu.picked("speakers") }
    Action { id: finder; text: "Show in Files"; enabled: AppMenu.finder_enabled; onTriggered: AppMenu.picked("finder") }
    Action { id: remove; text: AppMenu.delete_title; enabled: AppMenu.delete_enabled; onTriggered: AppMenu.picked("delete") }
    Action { id: acknowledgements; text: "Acknowledgements"; enabled: AppMenu.acknowledgements_enabled; onTriggered: AppMenu.picked("acknowledgements") }

    LazyMenu {
        objectName: "app_menu"
        title: "kavro"
        rows: [{ name: "menu_settings", action: settings }, null, { name: "menu_quit", action: quit }]
    }
    LazyMenu {
        objectName: "file_menu"
        title: "File"
        rows: [{ name: "menu_record", action: record }, { name: "menu_add", action: add }, null,
               { name: "menu_wispr", action: wispr }, { name: "menu_pocket", action: pocket }]
    }
    LazyMenu {
        objectName: "view_menu"
        title: "View"
        rows: [{ name: "menu_list", action: list }]
    }
    LazyMenu {
        objectName: "playback_menu"
        title: "Playback"
        rows: [{ name: "menu_play", action: play }, { name: "menu_back", action: back },
               { name: "menu_forward", action: forward }, null, { name: "menu_speed", action: speed }]
    }
    LazyMenu {
        objectName: "recording_menu"
        title: "Recording"
        rows: [{ name: "menu_move", action: move }, { name: "menu_speakers", action: speakers },
               { name: "menu_finder", action: finder }, null, { name: "menu_delete", action: remove }]
    }
    LazyMenu {
        objectName: "help_menu"
        title: "Help"
        rows: [{ name: "menu_acknowledgements", action: acknowledgements }]
    }
}
