import QtQuick
import Kavro.Window

// The menu bar's items and their shortcuts, made with the window; the bar
// (WindowMenuBar) shows them. Every item but the list toggle reports through
// AppMenu.picked.
Item {
    readonly property alias settings: settings
    readonly property alias quit: quit
    readonly property alias record: record
    readonly property alias add: add
    readonly property alias wispr: wispr
    readonly property alias pocket: pocket
    readonly property alias list: list
    readonly property alias play: play
    readonly property alias back: back
    readonly property alias forward: forward
    readonly property alias speed: speed
    readonly property alias move: move
    readonly property alias speakers: speakers
    readonly property alias finder: finder
    readonly property alias remove: remove
    readonly property alias acknowledgements: acknowledgements

    MenuEntry { id: settings; name: "menu_settings"; title: "Settings…"; keys: "Ctrl+,"; onChosen: AppMenu.picked("settings") }
    MenuEntry { id: quit; name: "menu_quit"; title: "Quit kavro"; keys: "Ctrl+Q"; onChosen: AppMenu.picked("quit") }
    MenuEntry { id: record; name: "menu_record"; title: AppMenu.record_title; keys: "Ctrl+R"; enabled: AppMenu.record_enabled; onChosen: AppMenu.picked("record") }
    MenuEntry { id: add; name: "menu_add"; title: "Add Audio File…"; keys: "Ctrl+O"; onChosen: AppMenu.picked("add") }
    MenuEntry { id: wispr; name: "menu_wispr"; title: "Import from Wispr"; enabled: AppMenu.wispr_enabled; onChosen: AppMenu.picked("import:wispr") }
    MenuEntry { id: pocket; name: "menu_pocket"; title: "Import from Pocket"; enabled: AppMenu.pocket_enabled; onChosen: AppMenu.picked("import:pocket") }
    MenuEntry {
        id: list
        name: "menu_list"
        title: AppMenu.list_shown ? "Hide Recordings List" : "Show Recordings List"
        keys: "Ctrl+0"
        onChosen: AppMenu.list_shown = !AppMenu.list_shown
    }
    MenuEntry { id: play; name: "menu_play"; title: AppMenu.playing ? "Pause" : "Play"; keys: "Ctrl+Return"; enabled: AppMenu.play_enabled; onChosen: AppMenu.picked("play") }
    // While a call records Play is off; its keys say why.
    Shortcut { sequence: "Ctrl+Return"; enabled: AppMenu.play_held; onActivated: AppMenu.picked("play") }
    MenuEntry { id: back; name: "menu_back"; title: "Back 5 Seconds"; keys: "Ctrl+Left"; enabled: AppMenu.play_enabled; onChosen: AppMenu.picked("back") }
    MenuEntry { id: forward; name: "menu_forward"; title: "Forward 5 Seconds"; keys: "Ctrl+Right"; enabled: AppMenu.play_enabled; onChosen: AppMenu.picked("forward") }
    MenuEntry { id: speed; name: "menu_speed"; title: AppMenu.speed_title; onChosen: AppMenu.picked("speed") }
    MenuEntry { id: move; name: "menu_move"; title: AppMenu.move_title; enabled: AppMenu.move_enabled; onChosen: AppMenu.picked("move") }
    MenuEntry { id: speakers; name: "menu_speakers"; title: "Confirm Speakers…"; keys: "Ctrl+K"; enabled: AppMenu.speakers_enabled; onChosen: AppMenu.picked("speakers") }
    MenuEntry { id: finder; name: "menu_finder"; title: "Show in Files"; enabled: AppMenu.finder_enabled; onChosen: AppMenu.picked("finder") }
    MenuEntry { id: remove; name: "menu_delete"; title: AppMenu.delete_title; enabled: AppMenu.delete_enabled; onChosen: AppMenu.picked("delete") }
    MenuEntry { id: acknowledgements; name: "menu_acknowledgements"; title: "Acknowledgements"; enabled: AppMenu.acknowledgements_enabled; onChosen: AppMenu.picked("acknowledgements") }
}
