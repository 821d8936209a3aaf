import QtQuick
import QtQuick.Templates as T
import Kavro.Foundation
import Kavro.Controls

// A menu panel in a popup over the opener's window (so it shares the
// opener's globals), as large as the panel wants; it closes when the user
// presses outside it. The opener sets x and y relative to itself, opens it,
// and answers `picked`.
T.Popup {
    id: popup

    property var entries: []
    property bool icon_column: false

    signal picked(string key)

    padding: 0
    margins: -1
    modal: false
    focus: false
    closePolicy: T.Popup.CloseOnPressOutside
    background: null
    implicitWidth: panel.implicitWidth
    implicitHeight: panel.implicitHeight

    contentItem: MenuPanel {
        id: panel
        objectName: "panel"
        entries: popup.entries
        icon_column: popup.icon_column
        width: implicitWidth
        height: implicitHeight
        onPicked: (key) => popup.picked(key)
    }
}
