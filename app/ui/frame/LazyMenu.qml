import QtQuick
import QtQuick.Controls

// A menu of the window's menu bar whose items are made when it first opens:
// `rows` lists its actions in order, each as { name, action } (the item's
// object name and its action), null for a separator. The actions live in the
// bar from the start, so their shortcuts work before any menu was opened.
Menu {
    id: menu
    property var rows: []
    property bool made: false

    function make() {
        if (made) return
        made = true
        var row = Qt.createComponent("qrc:/Kavro/Frame/MenuRow.qml")
        var line = Qt.createComponent("qrc:/Kavro/Frame/MenuLine.qml")
        for (var i = 0; i < rows.length; ++i) {
            var r = rows[i]
            menu.addItem(r ? row.createObject(menu.contentItem, { objectName: r.name, action: r.action })
                           : line.createObject(menu.contentItem))
        }
    }

    onAboutToShow: make()
}
