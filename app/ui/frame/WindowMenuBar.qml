import QtQuick
import QtQuick.Controls
import Kavro.Foundation

// The window's own menu bar: the application menu, then the five menus with
// the entries' items (MenuEntries: titles, enabled states, shortcuts). The
// application menu holds the settings and quit items; the shell adds its
// update item at the top. Each menu makes its items when it first opens.
MenuBar {
    id: bar
    objectName: "menu_bar"
    property var entries
    font.family: Theme.text_font
    font.pixelSize: 14

    LazyMenu {
        objectName: "app_menu"
        title: "kavro"
        rows: [bar.entries.settings, null, bar.entries.quit]
    }
    LazyMenu {
        objectName: "file_menu"
        title: "File"
        rows: [bar.entries.record, bar.entries.add, null, bar.entries.wispr, bar.entries.pocket]
    }
    LazyMenu {
        objectName: "view_menu"
        title: "View"
        rows: [bar.entries.list]
    }
    LazyMenu {
        objectName: "playback_menu"
        title: "Playback"
        rows: [bar.entries.play, bar.entries.back, bar.entries.forward, null, bar.entries.speed]
    }
    LazyMenu {
        objectName: "recording_menu"
        title: "Recording"
        rows: [bar.entries.move, bar.entries.speakers, bar.entries.finder, null, bar.entries.remove]
    }
    LazyMenu {
        objectName: "help_menu"
        title: "Help"
        rows: [bar.entries.acknowledgements]
    }
}
