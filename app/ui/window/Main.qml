import QtQuick
import Kavro.Window
import Kavro.Foundation

// The main window until its real content arrives: a plain view of the
// window's globals, so every state the logic sets can be seen and pictured.
Window {
    id: root
    width: 1100
    height: 720
    visible: false
    title: "kavro"
    color: Theme.surface

    component Line: Text {
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Theme.ink
        elide: Text.ElideRight
        width: parent ? parent.width : 200
    }

    Row {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        // Sidebar: the choice, the counts, the folders and the processing box.
        Column {
            width: 200
            spacing: 4
            Line { text: "sidebar: " + App.sidebar_key; font.bold: true }
            Line { text: "memos " + App.memo_count + " · actions " + App.action_count }
            Line { text: "review " + App.review_count + " · queue " + App.queue_count }
            Line { text: "folders:" ; font.bold: true }
            Repeater {
                model: App.folders
                Line { text: "  " + model.name + " (" + model.count + ") " + model.icon }
            }
            Line { visible: App.processing_title !== ""; text: "▶ " + App.processing_title; font.bold: true }
            Line { visible: App.processing_title !== ""; text: App.processing_step }
            Line { visible: App.processing_title !== ""; text: App.processing_detail }
            Line { visible: App.update_version !== ""; text: "update: " + App.update_version }
            Line { text: "sheet: " + (Sheets.current === "" ? "none" : Sheets.current) }
            Line { visible: Sheets.current === "delete"; text: AlertData.title; font.bold: true; wrapMode: Text.Wrap; elide: Text.ElideNone }
            Line { visible: Sheets.current === "delete"; text: AlertData.message; wrapMode: Text.Wrap; elide: Text.ElideNone }
            Line { visible: Sheets.current === "delete"; text: "[" + AlertData.confirm_label + "]" }
            Line { visible: Sheets.current === "speakers"; text: SpeakersData.title; font.bold: true }
            Repeater {
                model: Sheets.current === "speakers" ? SpeakersData.rows : null
                Line { text: (model.confirmed ? "☑ " : "☐ ") + model.label + " " + model.name + " · " + model.status }
            }
            Line { text: "menu: " + AppMenu.record_title + " · " + AppMenu.delete_title + (AppMenu.delete_enabled ? "" : " (off)") }
            Line { text: AppMenu.move_title + (AppMenu.move_enabled ? "" : " (off)") + " · " + AppMenu.speed_title }
        }

        // The list: header, rows or the empty state.
        Column {
            width: 420
            spacing: 2
            Line { text: App.list_title + "  [" + App.list_icon + "]"; font.pixelSize: 18; font.bold: true }
            Line { text: App.list_subtitle }
            Line { visible: App.search_text !== ""; text: "search: " + App.search_text }
            Line { visible: App.list_action !== ""; text: App.list_action + " [" + App.list_action_icon + "]"; color: Theme.accent }
            Line { visible: App.rows.count === 0; text: App.empty_title; font.bold: true }
            Line { visible: App.rows.count === 0; text: App.empty_body; wrapMode: Text.Wrap; elide: Text.ElideNone }
            ListView {
                width: parent.width
                height: root.height - 120
                clip: true
                model: App.rows
                delegate: Rectangle {
                    width: ListView.view.width
                    height: model.heading ? 22 : 36
                    color: model.id !== "" && model.id === App.selected_id ? Theme.tint : "transparent"
                    Column {
                        x: 4
                        width: parent.width - 8
                        Line { text: model.title; font.bold: model.heading }
                        Line { visible: !model.heading; text: model.details + (model.status !== "" ? " · " + model.status : ""); color: Theme.secondary }
                    }
                }
            }
        }

        // The note side and My actions.
        Column {
            width: 400
            spacing: 2
            Line { text: "selected: " + (App.selected_id === "" ? "none" : App.selected_id); font.bold: true }
            Line { text: "jump " + App.jump_time.toFixed(1) + " s · note menu " + Note.open_menu }
            Line { visible: MyActions.lines.count > 0; text: "My actions (" + MyActions.open_count + " open)"; font.bold: true }
            Repeater {
                model: MyActions.lines
                Line { text: (model.head ? "" : (model.done ? "  ☑ " : "  ☐ ")) + model.text + (model.tag !== "" ? " [" + model.tag + "]" : "") + (model.time !== "" ? " " + model.time : ""); font.bold: model.head }
            }
        }
    }

    // The toast.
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
