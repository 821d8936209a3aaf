import QtQuick
import Kavro.Window
import Kavro.Foundation

// A bare window over the plain state views, for programs and tests that
// need the globals without the frame.
Window {
    id: root
    width: 1100
    height: 720
    visible: false
    title: "kavro"
    color: Theme.surface

    Row {
        anchors.fill: parent
        spacing: 12
        StateSidebar { width: 220; height: root.height }
        StateList { width: 420; height: root.height }
        StateNote { width: 420; height: root.height }
    }

    Rectangle {
        visible: Toast.text !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: toastText.implicitWidth + 24
        height: 30
        radius: 8
        color: Toast.good ? Theme.accent_deep : Theme.ink
        Text { id: toastText; anchors.centerIn: parent; text: Toast.text; color: Theme.card; textFormat: Text.PlainText }
    }
}
