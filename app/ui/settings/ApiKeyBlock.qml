import QtQuick
import QtQuick.Layouts
import Kavro.Controls
import Kavro.Foundation
import Kavro.Window

// The Anthropic API key: a masked field tied both ways to SettingsData.api_key
// and "Test". Return saves the key; the field takes the keyboard focus when
// asked and then clears the request.
Item {
    id: root

    implicitHeight: 40

    Loader {
        active: true
        width: root.width
        sourceComponent: Component {
            Divider {}
        }
    }
    RowTitle {
        id: title
        objectName: "api_key_title"
        text: "API key"
        x: 10
        y: 9
        height: 22
        width: Math.max(field.x - 12 - 10, 0)
    }
    KeyField {
        id: field
        objectName: "api_key"
        placeholder: "sk-ant-\u2026"
        key_text: SettingsData.api_key
        focus_on_open: SettingsData.wants_key_focus
        width: Math.max(0, Math.min(220, root.width - 44 - title.Layout.preferredWidth - test.width))
        x: test.x - 12 - width
        y: 9
        onTyped: (text) => SettingsData.api_key = text
        onEdited: (text) => SettingsData.key_saved(text)
        onAccepted: SettingsData.wants_key_focus = false
    }
    PushButton {
        id: test
        objectName: "test"
        text: "Test"
        enabled: SettingsData.api_key !== "" && !SettingsData.key_testing
        x: root.width - 10 - width
        y: 9
        onClicked: SettingsData.key_test_asked(SettingsData.api_key)
    }
}
