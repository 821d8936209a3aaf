import QtQuick
import Kavro.Foundation
import Kavro.Window

// The recording list until its real screen arrives: the header, the rows
// or the empty state.
Item {
    id: list
    width: 420
    height: 600

    Column {
        id: head
        x: 8
        y: 8
        width: list.width - 16
        spacing: 2
        StateLine { text: App.list_title + "  [" + App.list_icon + "]"; font.pixelSize: 18; font.bold: true }
        StateLine { text: App.list_subtitle }
        StateLine { visible: App.search_text !== ""; text: "search: " + App.search_text }
        StateLine { visible: App.list_action !== ""; text: App.list_action + " [" + App.list_action_icon + "]"; color: Theme.accent }
        StateLine { visible: App.rows.count === 0; text: App.empty_title; font.bold: true }
        StateLine { visible: App.rows.count === 0; text: App.empty_body; wrapMode: Text.Wrap; elide: Text.ElideNone }
    }
    ListView {
        x: 8
        y: head.y + head.height + 4
        width: list.width - 16
        height: Math.max(0, list.height - y - 8)
        clip: true
        model: App.rows
        delegate: Rectangle {
            width: ListView.view.width
            height: model.heading ? 22 : 36
            radius: 6
            color: model.id !== "" && model.id === App.selected_id ? Theme.card : "transparent"
            Column {
                x: 4
                width: parent.width - 8
                StateLine { text: model.title; font.bold: model.heading }
                StateLine { visible: !model.heading; text: model.details + (model.status !== "" ? " · " + model.status : ""); color: Theme.secondary }
            }
        }
    }
}
