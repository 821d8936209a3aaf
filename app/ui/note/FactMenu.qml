import QtQuick
import QtQuick.Templates as T
import Kavro.Controls
import Kavro.Window

// A fact chip's menu, made as the chip's child when it opens (the chip loads
// this file by URL on its first opening). It holds the focus while open, so
// Escape closes it as it closes the pop-overs.
MenuPopup {
    id: popup
    required property var chip
    objectName: "fact_menu"
    x: -10
    y: 21
    entries: chip.fact && chip.fact.menu ? chip.fact.menu : []
    icon_column: chip.key === "folder"
    focus: true
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape
    // The item that had the focus when it opened, which gets it back.
    property Item focus_before: null
    onAboutToShow: focus_before = chip.Window.window ? chip.Window.window.activeFocusItem : null
    onPicked: (value) => {
        var which = chip.key
        chip.close_menu()
        Note.menu_picked(which, value)
    }
    onClosed: {
        if (focus_before)
            focus_before.forceActiveFocus()
        focus_before = null
        if (chip.menu_shown === popup)
            chip.menu_shown = null
        popup.destroy()
    }
}
