import QtQuick

// A background that takes the keyboard focus when pressed, so a field that
// reports its text on focus loss does so when the user clicks elsewhere.
// Place it first (under the content) in a screen or sheet; it fills its parent.
FocusScope {
    id: root

    anchors.fill: parent
    activeFocusOnTab: false

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: (mouse) => {
            root.forceActiveFocus(Qt.MouseFocusReason)
            mouse.accepted = false
        }
    }
}
