import QtQuick
import QtQuick.Layouts
import Kavro.Controls
import Kavro.Foundation
import Kavro.Window

// The settings window: a fixed 540 × 700 window whose scroll area carries
// the form, a column of sections (a heading over a panel of rows). Every
// value comes from SettingsData and every action goes to one of its
// callbacks; the parts that come and go are loaders whose `active` is
// their condition.
Window {
    id: root

    width: 540
    height: 700
    minimumWidth: 540
    maximumWidth: 540
    minimumHeight: 700
    maximumHeight: 700
    visible: false
    title: "kavro Settings"
    color: Theme.settings_background

    // The form's scroll position: 0 at the top, negative further down.
    // The offset follows it until the user scrolls; `place` sets both.
    property real scroll_y: 0
    // Where the Claude section starts in the form, and the form's height.
    readonly property real claude_top: form.y + claude.y
    readonly property real form_height: form.y + form.height + 20

    readonly property var models_menu: [
        { key: "sonnet", title: "Sonnet" },
        { key: "opus", title: "Opus" },
        { key: "haiku", title: "Haiku" }
    ]
    readonly property var languages_menu: [
        { key: "auto", title: "As spoken" },
        { key: "en", title: "English" },
        { key: "fr", title: "French" },
        { key: "de", title: "German" },
        { key: "es", title: "Spanish" },
        { key: "it", title: "Italian" },
        { key: "nl", title: "Dutch" },
        { key: "pt", title: "Portuguese" }
    ]

    function offset_for(y) {
        return Math.max(0, Math.min(-y, scroll.contentHeight - scroll.height))
    }
    // The program's own scrolling: the offset goes there even when the user
    // scrolled since, or scroll_y already held that value.
    function place(y) {
        scroll_y = y
        scroll.contentY = offset_for(y)
    }
    onScroll_yChanged: scroll.contentY = offset_for(scroll_y)

    Flickable {
        id: scroll
        objectName: "scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: root.form_height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // A form that shrank leaves no gap below its end.
        onContentHeightChanged: contentY = Math.min(contentY, Math.max(contentHeight - height, 0))

        Column {
            id: form
            objectName: "form"
            x: 20
            y: Theme.titlebar_height + 12
            width: scroll.contentWidth - 40
            spacing: 20

            Section {
                objectName: "startup_section"
                width: form.width
                title: "Startup"

                ToggleRow {
                    objectName: "open_at_login"
                    width: parent.width
                    first: true
                    text: "Open at login"
                    note: "In the tray only, ready to record a call; the window stays closed until you open it."
                    on: SettingsData.open_at_login
                    onToggled: (on) => SettingsData.toggled("openAtLogin", on)
                }
                Loader {
                    objectName: "login_status"
                    active: SettingsData.login_problem !== ""
                    visible: active
                    width: parent.width
                    sourceComponent: Component { LoginStatus {} }
                }
            }

            Loader {
                objectName: "updates_block"
                active: SettingsData.self_updating
                visible: active
                width: form.width
                sourceComponent: Component { UpdatesBlock {} }
            }

            Section {
                objectName: "library_section"
                width: form.width
                title: "Library"

                Item {
                    id: folder_row
                    objectName: "folder_row"
                    width: parent.width
                    height: 40

                    RowTitle {
                        id: folder_caption
                        text: "Folder"
                        x: 10
                        y: 9
                        height: 22
                        width: Layout.preferredWidth
                    }
                    RowTitle {
                        objectName: "library_path"
                        text: SettingsData.library_path
                        alignment: Text.AlignRight
                        overflow: Text.ElideRight
                        x: 10 + folder_caption.width + 12
                        y: 9
                        height: 22
                        width: Math.max(40, choose.x - 12 - x)
                    }
                    PushButton {
                        id: choose
                        objectName: "choose"
                        text: "Choose\u2026"
                        x: folder_row.width - 10 - width
                        y: 9
                        onClicked: SettingsData.choose_library()
                    }
                }
                Item {
                    id: uv_row
                    objectName: "uv_row"
                    width: parent.width
                    height: 40

                    Loader {
                        active: true
                        width: uv_row.width
                        sourceComponent: Component { Divider {} }
                    }
                    RowTitle {
                        id: uv_caption
                        text: "uv"
                        x: 10
                        y: 9
                        height: 22
                        width: Layout.preferredWidth
                    }
                    FollowingField {
                        objectName: "uv_field"
                        source_text: SettingsData.uv_path
                        placeholder: SettingsData.uv_resolved
                        x: 10 + uv_caption.width + 12
                        y: 9
                        width: Math.max(uv_row.width - 10 - x, 0)
                        onEdited: (text) => SettingsData.uv_edited(text)
                    }
                }
                NoteRow {
                    objectName: "library_note"
                    width: parent.width
                    text: "The library is the pipeline's data folder; uv runs the pipeline from the folder above it."
                }
            }

            Section {
                objectName: "processing_section"
                width: form.width
                title: "Processing"

                ToggleRow {
                    objectName: "auto_process"
                    width: parent.width
                    first: true
                    text: "Process new recordings from Sound Recorder automatically"
                    note: "While kavro is open. Anything recorded while it was closed starts when you open it."
                    on: SettingsData.auto_process
                    onToggled: (on) => SettingsData.toggled("autoProcess", on)
                }
                Item {
                    id: minutes_row
                    objectName: "minutes_row"
                    width: parent.width
                    height: Math.max(38, Math.max(minutes_text.block_height, 22) + 18)

                    Loader {
                        active: true
                        width: minutes_row.width
                        sourceComponent: Component { Divider {} }
                    }
                    RowText {
                        id: minutes_text
                        objectName: "minutes_text"
                        text: SettingsData.min_minutes === 0 ? "Skip short recordings: off"
                            : "Skip recordings shorter than " + SettingsData.min_minutes + " min"
                        note: "Raise it and short memos recorded in Sound Recorder may be missed. They can still be added by hand."
                        enabled: SettingsData.auto_process
                        x: 10
                        y: 9
                        width: Math.max(minutes_row.width - 20 - 12 - 15, 0)
                        height: minutes_row.height - 18
                    }
                    MinutesStepper {
                        objectName: "stepper"
                        minutes: SettingsData.min_minutes
                        enabled: SettingsData.auto_process
                        x: minutes_row.width - 10 - 15
                        y: 9 + Math.max(minutes_row.height - 18 - 22, 0) / 2
                        onStepped: (minutes) => SettingsData.min_minutes_edited(minutes)
                    }
                }
                NoteRow {
                    objectName: "since_note"
                    width: parent.width
                    text: "Only recordings made from " + SettingsData.auto_since + " on. Older ones stay in Add a recording."
                }
                ToggleRow {
                    objectName: "notify"
                    width: parent.width
                    text: "Notify me when a conversation or a memo is ready"
                    on: SettingsData.notify
                    onToggled: (on) => SettingsData.toggled("notify", on)
                }
                Item {
                    id: memos_row
                    objectName: "voice_memos_row"
                    width: parent.width
                    height: Math.max(38, memos_line.height + 18)

                    readonly property color tone: SettingsData.voice_memos_problem ? Theme.label : Theme.label_secondary

                    Loader {
                        active: true
                        width: memos_row.width
                        sourceComponent: Component { Divider {} }
                    }
                    Item {
                        id: memos_line
                        x: 10
                        y: 9
                        width: Math.max(memos_row.width - 20, 0)
                        height: Math.max(memos_icon.box_height, 15)

                        Icon {
                            id: memos_icon
                            objectName: "voice_memos_icon"
                            name: SettingsData.voice_memos_problem ? "exclamationmark.triangle.fill" : "checkmark"
                            size: 13
                            color: memos_row.tone
                            width: box_width
                            height: box_height
                        }
                        SettingsText {
                            objectName: "voice_memos_text"
                            text: SettingsData.voice_memos
                            color: memos_row.tone
                            overflow: Text.ElideRight
                            x: memos_icon.width + 6
                            height: 15
                            width: Math.max(Math.min(natural_width, memos_line.width - x), 0)
                        }
                    }
                }
            }

            Section {
                objectName: "import_section"
                width: form.width
                title: "Import"

                ToggleRow {
                    objectName: "wispr_auto"
                    width: parent.width
                    first: true
                    text: "Import meetings from Wispr Notetaker"
                    note: SettingsData.wispr_found
                        ? "Meetings recorded in Wispr, read on this computer. Wispr deletes their audio one to two weeks after the meeting: older ones can't come in."
                        : "Wispr Flow isn't on this computer."
                    enabled: SettingsData.wispr_found
                    on: SettingsData.wispr_auto
                    onToggled: (on) => SettingsData.toggled("autoImport.wispr", on)
                }
                ImportStatus {
                    objectName: "wispr_status"
                    width: parent.width
                    name: "Wispr Notetaker"
                    available: SettingsData.wispr_found
                    running: SettingsData.wispr_running
                    failed: SettingsData.wispr_last_failed
                    status: SettingsData.wispr_status
                    onImport_clicked: SettingsData.import_now("wispr")
                }
                Item {
                    id: pocket_row
                    objectName: "pocket_row"
                    width: parent.width
                    height: 40

                    Loader {
                        active: true
                        width: pocket_row.width
                        sourceComponent: Component { Divider {} }
                    }
                    RowTitle {
                        id: pocket_caption
                        text: "Pocket API key"
                        x: 10
                        y: 9
                        height: 22
                        width: Math.max(pocket_field.x - 12 - 10, 0)
                    }
                    KeyField {
                        id: pocket_field
                        objectName: "pocket_key"
                        placeholder: "pk_\u2026"
                        key_text: SettingsData.pocket_key
                        width: Math.max(0, Math.min(220, pocket_row.width - 32 - pocket_caption.Layout.preferredWidth))
                        x: pocket_row.width - 10 - width
                        y: 9
                        onTyped: (text) => SettingsData.pocket_key = text
                        onEdited: (text) => SettingsData.pocket_key_saved(text)
                    }
                }
                ToggleRow {
                    objectName: "pocket_auto"
                    width: parent.width
                    text: "Import recordings from Pocket"
                    note: "Your whole Pocket history first, then each new recording. Make a key in Pocket \u203a Settings \u203a Developer \u203a API Keys; it stays in your keyring."
                    enabled: SettingsData.pocket_key !== ""
                    on: SettingsData.pocket_auto
                    onToggled: (on) => SettingsData.toggled("autoImport.pocket", on)
                }
                ImportStatus {
                    objectName: "pocket_status"
                    width: parent.width
                    name: "Pocket"
                    available: SettingsData.pocket_has_key
                    running: SettingsData.pocket_running
                    failed: SettingsData.pocket_last_failed
                    status: SettingsData.pocket_status
                    onImport_clicked: SettingsData.import_now("pocket")
                }
                NoteRow {
                    objectName: "import_note"
                    width: parent.width
                    text: "Checked when kavro opens, then every 15 minutes. Each recording imported is processed, with two Claude calls."
                }
            }

            Section {
                id: claude
                objectName: "claude_section"
                width: form.width
                title: "Claude"

                Item {
                    id: choice_row
                    objectName: "choice_row"
                    width: parent.width
                    height: Math.max(38, Math.max(15, radios.height) + 18)

                    SettingsText {
                        id: choice_label
                        text: "How kavro reaches Claude"
                        x: 10
                        y: 9
                        width: natural_width
                        height: 15
                    }
                    Column {
                        id: radios
                        x: 10 + choice_label.width + 12
                        y: 9
                        width: Math.max(choice_row.width - 10 - x, 0)
                        spacing: 10

                        Radio {
                            objectName: "code_radio"
                            width: radios.width
                            title: "Claude Code"
                            note: "Uses the Claude plan you're signed in to in Claude Code."
                            selected: !SettingsData.use_api_key
                            onClicked: SettingsData.connection_picked(false)
                        }
                        Radio {
                            objectName: "api_radio"
                            width: radios.width
                            title: "Anthropic API key"
                            note: "Billed to the key's account, kept in your keyring."
                            selected: SettingsData.use_api_key
                            onClicked: SettingsData.connection_picked(true)
                        }
                    }
                }
                Loader {
                    objectName: "claude_code_state"
                    active: !SettingsData.use_api_key
                    visible: active
                    width: parent.width
                    sourceComponent: Component { ClaudeCodeState {} }
                }
                Loader {
                    objectName: "api_key_block"
                    active: SettingsData.use_api_key
                    visible: active
                    width: parent.width
                    sourceComponent: Component { ApiKeyBlock {} }
                }
                Loader {
                    objectName: "key_test_line"
                    active: SettingsData.use_api_key && SettingsData.key_test !== ""
                    visible: active
                    width: parent.width
                    sourceComponent: Component { KeyTestLine {} }
                }
                MenuRow {
                    objectName: "model_row"
                    width: parent.width
                    text: "Model"
                    note: "For the two Claude steps of each run: who is who, then the summary. Always the latest of the family."
                    label: SettingsData.model === "opus" ? "Opus" : SettingsData.model === "haiku" ? "Haiku" : "Sonnet"
                    entries: root.models_menu
                    onPicked: (key) => SettingsData.model_picked(key)
                }
                MenuRow {
                    objectName: "language_row"
                    width: parent.width
                    text: "Notes in"
                    note: "The language of summaries, action points and ideas. As spoken: the language heard most in each recording."
                    label: SettingsData.note_language_name
                    entries: root.languages_menu
                    onPicked: (key) => SettingsData.note_language_picked(key)
                }
            }

            Section {
                objectName: "recordings_section"
                width: form.width
                title: "Your recordings in Claude"

                NoteRow {
                    objectName: "recordings_note"
                    width: parent.width
                    divided: false
                    text: "Ask Claude about a meeting in any conversation: it can search your recordings and read their summaries and transcripts. It finds them on this computer, even when kavro is closed, and reads one only when you ask: what it reads becomes part of that conversation."
                }
                Loader {
                    objectName: "claude_code_connection"
                    active: SettingsData.claude_code_found
                    visible: active
                    width: parent.width
                    sourceComponent: Component { ClaudeCodeConnection {} }
                }
                Loader {
                    objectName: "desktop_app_connection"
                    active: SettingsData.desktop_app_found
                    visible: active
                    width: parent.width
                    sourceComponent: Component { DesktopAppConnection {} }
                }
                Loader {
                    objectName: "connection_status"
                    active: SettingsData.mcp_problem !== ""
                    visible: active
                    width: parent.width
                    sourceComponent: Component { ConnectionStatus {} }
                }
            }

            Section {
                objectName: "calendar_section"
                width: form.width
                title: "Calendar"

                Loader {
                    objectName: "calendar_allow_row"
                    active: SettingsData.calendar_access === CalendarAccess.NotAsked
                    visible: active
                    width: parent.width
                    sourceComponent: Component { CalendarAllowRow {} }
                }
                Loader {
                    objectName: "calendar_access_note"
                    active: SettingsData.calendar_access === CalendarAccess.Refused
                        || SettingsData.calendar_access === CalendarAccess.NoCalendar
                    visible: active
                    width: parent.width
                    sourceComponent: Component { CalendarAccessNote {} }
                }
                Loader {
                    objectName: "my_emails_row"
                    active: SettingsData.calendar_access === CalendarAccess.Granted
                    visible: active
                    width: parent.width
                    sourceComponent: Component { MyEmailsRow {} }
                }
                Loader {
                    objectName: "my_emails_note"
                    active: SettingsData.calendar_access === CalendarAccess.Granted
                    visible: active
                    width: parent.width
                    sourceComponent: Component { MyEmailsNote {} }
                }
                Loader {
                    objectName: "calendar_list"
                    active: SettingsData.calendar_access === CalendarAccess.Granted
                    visible: active
                    width: parent.width
                    sourceComponent: Component { CalendarList {} }
                }
            }
        }
    }

    // The settings window's own toasts: one in the main window would sit
    // behind it.
    Rectangle {
        objectName: "toast"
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
