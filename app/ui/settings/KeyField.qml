import QtQuick
import Kavro.Controls

// A key field tied both ways to a key the logic holds: it shows `key_text`
// and reports every change the user makes with `typed`. Masked.
SettingsField {
    id: root

    property string key_text

    signal typed(string text)

    password: true
    text: key_text

    Connections {
        target: root.input
        function onTextChanged() {
            if (root.input.text !== root.key_text)
                root.typed(root.input.text)
        }
    }
}
