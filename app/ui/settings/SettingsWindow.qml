import QtQuick
import Kavro.Controls
import Kavro.Foundation
import Kavro.Window

// The settings window until its real form arrives: a fixed 540 × 700
// window listing what SettingsData holds, with the two key fields.
Window {
    id: root
    width: 540
    height: 700
    minimumWidth: 540
    maximumWidth: 540
    minimumHeight: 700
    maximumHeight: 700
    visible: false
    title: "Settings"
    color: Theme.surface

    // The form's scroll position: 0 at the top, negative further down.
    property real scroll_y: 0
    // Where the Claude section starts in the form, and the form's height.
    readonly property real claude_top: form.y + claude.y
    readonly property real form_height: form.height + 2 * form.y

    component Entry: StateLine {
        property string name
        property var value
        text: name + ": " + value
    }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentHeight: root.form_height
        contentY: Math.max(0, Math.min(-root.scroll_y, contentHeight - height))
        clip: true

        Column {
            id: form
            x: 20
            y: 20
            width: root.width - 40
            spacing: 2

            StateLine { text: "Startup"; font.bold: true }
            Entry { name: "open_at_login"; value: SettingsData.open_at_login }
            Entry { name: "login_problem"; value: SettingsData.login_problem }
            Entry { name: "notify"; value: SettingsData.notify }

            StateLine { text: "Updates"; font.bold: true }
            Entry { name: "self_updating"; value: SettingsData.self_updating }
            Entry { name: "can_check"; value: SettingsData.can_check }
            Entry { name: "can_update"; value: SettingsData.can_update }
            Entry { name: "check_automatically"; value: SettingsData.check_automatically }
            Entry { name: "install_automatically"; value: SettingsData.install_automatically }
            Entry { name: "self_update_status"; value: SettingsData.self_update_status }

            StateLine { text: "Library"; font.bold: true }
            Entry { name: "library_path"; value: SettingsData.library_path }

            StateLine { text: "Processing"; font.bold: true }
            Entry { name: "auto_process"; value: SettingsData.auto_process }
            Entry { name: "min_minutes"; value: SettingsData.min_minutes }
            Entry { name: "uv_path"; value: SettingsData.uv_path }
            Entry { name: "uv_resolved"; value: SettingsData.uv_resolved }

            StateLine { text: "Import"; font.bold: true }
            Entry { name: "auto_since"; value: SettingsData.auto_since }
            Entry { name: "voice_memos"; value: SettingsData.voice_memos }
            Entry { name: "voice_memos_problem"; value: SettingsData.voice_memos_problem }
            Entry { name: "wispr_found"; value: SettingsData.wispr_found }
            Entry { name: "wispr_auto"; value: SettingsData.wispr_auto }
            Entry { name: "wispr_running"; value: SettingsData.wispr_running }
            Entry { name: "wispr_status"; value: SettingsData.wispr_status }
            Entry { name: "wispr_last_failed"; value: SettingsData.wispr_last_failed }
            Entry { name: "pocket_has_key"; value: SettingsData.pocket_has_key }
            Entry { name: "pocket_auto"; value: SettingsData.pocket_auto }
            Entry { name: "pocket_running"; value: SettingsData.pocket_running }
            Entry { name: "pocket_status"; value: SettingsData.pocket_status }
            Entry { name: "pocket_last_failed"; value: SettingsData.pocket_last_failed }
            StateLine { text: "Pocket API key:" }
            SettingsField {
                id: pocket_field
                objectName: "pocket_key"
                width: form.width
                password: true
                placeholder: "Pocket API key"
                text: SettingsData.pocket_key
                onEdited: (text) => SettingsData.pocket_key_saved(text)
            }
            Connections {
                target: pocket_field.input
                function onTextChanged() { SettingsData.pocket_key = pocket_field.input.text }
            }

            Column {
                id: claude
                width: form.width
                spacing: 2
                StateLine { text: "Claude"; font.bold: true }
                Entry { name: "use_api_key"; value: SettingsData.use_api_key }
                Entry { name: "claude_code"; value: SettingsData.claude_code }
                Entry { name: "claude_code_action"; value: SettingsData.claude_code_action }
                Entry { name: "claude_code_found"; value: SettingsData.claude_code_found }
                StateLine { text: "API key:" }
                SettingsField {
                    id: api_field
                    objectName: "api_key"
                    width: form.width
                    password: true
                    placeholder: "Anthropic API key"
                    text: SettingsData.api_key
                    focus_on_open: SettingsData.wants_key_focus
                    onEdited: (text) => SettingsData.key_saved(text)
                    onAccepted: SettingsData.wants_key_focus = false
                }
                Connections {
                    target: api_field.input
                    function onTextChanged() { SettingsData.api_key = api_field.input.text }
                }
                Entry { name: "key_test"; value: SettingsData.key_test }
                Entry { name: "key_testing"; value: SettingsData.key_testing }
                Entry { name: "key_test_failed"; value: SettingsData.key_test_failed }
                Entry { name: "model"; value: SettingsData.model }
                Entry { name: "note_language"; value: SettingsData.note_language + " (" + SettingsData.note_language_name + ")" }
                Entry { name: "mcp_code_busy"; value: SettingsData.mcp_code_busy }
                Entry { name: "mcp_code_connected"; value: SettingsData.mcp_code_connected }
                Entry { name: "desktop_app_found"; value: SettingsData.desktop_app_found }
                Entry { name: "mcp_desktop_connected"; value: SettingsData.mcp_desktop_connected }
                Entry { name: "mcp_problem"; value: SettingsData.mcp_problem }
            }

            StateLine { text: "Calendars"; font.bold: true }
            Entry { name: "calendar_access"; value: SettingsData.calendar_access }
            Entry { name: "my_emails"; value: SettingsData.my_emails }
        }
    }

    Rectangle {
        visible: Toast.text !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(root.width - 32, toast_text.implicitWidth + 24)
        height: 30
        radius: 8
        color: Toast.good ? Theme.accent_deep : Theme.ink
        Text {
            id: toast_text
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 56)
            elide: Text.ElideRight
            text: Toast.text
            color: Theme.card
            textFormat: Text.PlainText
        }
    }
}
