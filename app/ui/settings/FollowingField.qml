import QtQuick
import Kavro.Controls

// A field that shows `source_text` and follows it until the user's first
// edit; from then on it keeps what the user typed.
SettingsField {
    id: root

    property string source_text
    property bool typed: false

    onSource_textChanged: if (!typed) text = source_text
    Component.onCompleted: text = source_text

    Connections {
        target: root.input
        function onTextEdited() { root.typed = true }
    }
}
