import QtQuick
import Kavro.Controls
import Kavro.Window

// A fact chip's menu, made as the chip's child when it opens (the chip loads
// this file by URL on its first opening).
MenuPopup {
    id: popup
    required property var chip
    objectName: "fact_menu"
    x: -10
    y: 21
    entries: chip.fact && chip.fact.menu ? chip.fact.menu : []
    icon_column: chip.key === "folder"
    onPicked: (value) => {
        var which = chip.key
        chip.close_menu()
        Note.menu_picked(which, value)
    }
    onClosed: {
        if (chip.menu_shown === popup)
            chip.menu_shown = null
        popup.destroy()
    }
}
