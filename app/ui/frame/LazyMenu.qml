import QtQuick
import QtQuick.Controls
import Kavro.Foundation

// A menu of the window's menu bar whose items are made when it first opens:
// `rows` lists its entries (MenuEntry) in order, null for a separator.
Menu {
    id: menu
    property var rows: []
    property bool made: false
    font.family: Theme.text_font
    font.pixelSize: 14

    function make() {
        if (made) return
        made = true
        var row = Qt.createComponent("qrc:/Kavro/Frame/MenuRow.qml")
        var line = Qt.createComponent("qrc:/Kavro/Frame/MenuLine.qml")
        for (var i = 0; i < rows.length; ++i) {
            let entry = rows[i]
            if (!entry) {
                menu.addItem(line.createObject(menu.contentItem))
                continue
            }
            var item = row.createObject(menu.contentItem, { objectName: entry.name, keys: entry.keys })
            item.text = Qt.binding(() => entry.title)
            item.enabled = Qt.binding(() => entry.enabled)
            item.triggered.connect(entry.chosen)
            menu.addItem(item)
        }
    }

    onAboutToShow: make()
}
