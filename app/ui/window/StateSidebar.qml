import QtQuick
import Kavro.Window

// The sidebar until its real screen arrives: the choice, the counts, the
// folders, the processing box and the menu titles.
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
        StateLine { text: "menu: " + AppMenu.record_title + " · " + AppMenu.delete_title + (AppMenu.delete_enabled ? "" : " (off)"); wrapMode: Text.Wrap; elide: Text.ElideNone }
        StateLine { text: AppMenu.move_title + (AppMenu.move_enabled ? "" : " (off)") + " · " + AppMenu.speed_title; wrapMode: Text.Wrap; elide: Text.ElideNone }
    }
}
