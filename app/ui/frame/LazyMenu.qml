import QtQuick
import QtQuick.Controls
import Kavro.Foundation

// A menu of the window's menu bar whose items are made when it first opens:
// `rows` lists its entries (MenuEntry) in order, null for a separator. It is
// as wide as its widest row (title and shortcut), measured at each opening.
Menu {
    id: menu
    property var rows: []
    property bool made: false
    property real widest: 0
    font.family: Theme.text_font
    font.pixelSize: 14
    width: Math.max(implicitWidth, widest + leftPadding + rightPadding)

    function measure() {
        var w = 0
        for (var i = 0; i < count; ++i) {
            var item = itemAt(i)
            if (item)
                w = Math.max(w, item.implicitWidth)
        }
        widest = w
    }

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

    onAboutToShow: {
        make()
        measure()
    }
}
