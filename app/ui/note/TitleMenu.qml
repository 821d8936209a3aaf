import QtQuick
import Kavro.Controls

// The title's right-click menu, made as the header's child where it opens
// (the header loads this file by URL on its first opening).
MenuPopup {
    id: menu
    required property var header
    objectName: "title_menu"
    entries: [{ key: "correct", icon: "", title: "Correct Words\u2026", separator: false }]
    onPicked: (key) => {
        menu.close()
        header.correct_words()
    }
    onClosed: menu.destroy()
}
