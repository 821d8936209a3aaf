import QtQuick
import Kavro.Window

// The sidebar until its real screen arrives: the choice, the counts, the
// folders, the processing box, the open sheet and the menu titles.
Item {
    width: 200
    height: 400

    Column {
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 4
        StateLine { text: "sidebar: " + App.sidebar_key; font.bold: true }
        StateLine { text: "memos " + App.memo_count + " · actions " + App.action_count }
        StateLine { text: "review " + App.review_count + " · queue " + App.queue_count }
        StateLine { text: "folders:" ; font.bold: true }
        Repeater {
            model: App.folders
            StateLine { text: "  " + model.name + " (" + model.count + ") " + model.icon }
        }
        StateLine { visible: App.processing_title !== ""; text: "▶ " + App.processing_title; font.bold: true }
        StateLine { visible: App.processing_title !== ""; text: App.processing_step }
        StateLine { visible: App.processing_title !== ""; text: App.processing_detail }
        StateLine { visible: App.update_version !== ""; text: "update: " + App.update_version }
        StateLine { text: "sheet: " + (Sheets.current === "" ? "none" : Sheets.current) }
        StateLine { visible: Sheets.current === "delete"; text: AlertData.title; font.bold: true; wrapMode: Text.Wrap; elide: Text.ElideNone }
        StateLine { visible: Sheets.current === "delete"; text: AlertData.message; wrapMode: Text.Wrap; elide: Text.ElideNone }
        StateLine { visible: Sheets.current === "delete"; text: "[" + AlertData.confirm_label + "]" }
        StateLine { visible: Sheets.current === "speakers"; text: SpeakersData.title; font.bold: true }
        Repeater {
            model: Sheets.current === "speakers" ? SpeakersData.rows : null
            StateLine { text: (model.confirmed ? "☑ " : "☐ ") + model.label + " " + model.name + " · " + model.status }
        }
        StateLine { text: "menu: " + AppMenu.record_title + " · " + AppMenu.delete_title + (AppMenu.delete_enabled ? "" : " (off)"); wrapMode: Text.Wrap; elide: Text.ElideNone }
        StateLine { text: AppMenu.move_title + (AppMenu.move_enabled ? "" : " (off)") + " · " + AppMenu.speed_title; wrapMode: Text.Wrap; elide: Text.ElideNone }
    }
}
