import QtQuick
import Kavro.Foundation
import Kavro.Window

// An open sheet until its real screen arrives: a backdrop that takes every
// click, and a card with the sheet's state and a way to close it through
// the sheet's own global.
Item {
    id: sheet
    objectName: "state_sheet"
    width: 800
    height: 600

    Rectangle {
        anchors.fill: parent
        color: Theme.sheet_dim
        MouseArea { anchors.fill: parent }
    }

    FocusScope {
        anchors.fill: parent
        focus: true
        Component.onCompleted: forceActiveFocus()
        Keys.onEscapePressed: close.clicked()

        Rectangle {
            id: card
            objectName: "state_sheet_card"
            width: 420
            height: lines.height + 32
            x: Math.round((sheet.width - width) / 2)
            y: Math.round((sheet.height - height) / 2)
            radius: Theme.radius_large
            color: Theme.card
            border.width: 1
            border.color: Theme.border
            MouseArea { anchors.fill: parent }

            Column {
                id: lines
                x: 16
                y: 16
                width: card.width - 32
                spacing: 4
                StateLine { text: "sheet: " + Sheets.current; font.bold: true }
                StateLine { visible: Sheets.current === "speakers"; text: SpeakersData.title; wrapMode: Text.Wrap; elide: Text.ElideNone }
                Repeater {
                    model: Sheets.current === "speakers" ? SpeakersData.rows : null
                    StateLine { text: (model.confirmed ? "☑ " : "☐ ") + model.label + " " + model.name + " · " + model.status }
                }
                StateLine { visible: Sheets.current === "update"; text: UpdateData.version + " · " + UpdateData.state }
                StateLine { visible: Sheets.current === "add"; text: "Voice Memos " + (AddData.memos_available ? "known" : "unknown") + " · access " + AddData.access }
                Repeater {
                    model: Sheets.current === "add" ? AddData.memos : null
                    StateLine { text: (model.picked ? "☑ " : "☐ ") + model.when + (model.detail !== "" ? " · " + model.detail : "") + (model.local ? "" : " (iCloud)") }
                }
                StateLine { visible: Sheets.current === "add" && AddData.show_all_label !== ""; text: AddData.show_all_label + " ›" }
                StateLine { visible: Sheets.current === "add"; text: "[" + AddData.run_label + "]" + (AddData.can_run ? "" : " (off)") + (AddData.showing_all ? " · all shown" : "") }
                StateLine { visible: Sheets.current === "reprocess"; text: ReprocessData.facts }
                StateLine { visible: Sheets.current === "reprocess"; text: ReprocessData.context_note; wrapMode: Text.Wrap; elide: Text.ElideNone }
                StateLine { visible: Sheets.current === "reprocess"; text: "“" + (ReprocessData.instructions !== "" ? ReprocessData.instructions : ReprocessData.placeholder) + "”"; wrapMode: Text.Wrap; elide: Text.ElideNone }
                StateLine { visible: Sheets.current === "reprocess"; text: ReprocessData.saved_note; wrapMode: Text.Wrap; elide: Text.ElideNone }
                Repeater {
                    model: Sheets.current === "reprocess" ? ReprocessData.ideas : null
                    StateLine { text: "+ " + model.label + " (" + model.width + " at " + model.x + ", " + model.y + ")" }
                }
                StateLine { visible: Sheets.current === "reprocess"; text: "chips " + ReprocessData.ideas_height + " high" }
                StateLine { visible: Sheets.current === "reprocess" && ReprocessData.mail_warning; text: ReprocessData.mail_note; wrapMode: Text.Wrap; elide: Text.ElideNone }
                StateLine { visible: Sheets.current === "reprocess"; text: (ReprocessData.connectors ? "☑" : "☐") + " connectors" + (ReprocessData.connectors_blocked ? " (off)" : "") + " · " + ReprocessData.connectors_note; wrapMode: Text.Wrap; elide: Text.ElideNone }
                Repeater {
                    model: Sheets.current === "reprocess" ? ReprocessData.steps : null
                    StateLine {
                        text: (model.start ? "▶ " : model.blocked ? "↓ " : model.written ? "● " : "○ ") + model.title
                            + " · " + model.place + (model.result !== "" ? " · " + model.verdict + model.result : "")
                            + (model.last_run !== "" ? " · " + model.last_run : "") + (model.note !== "" ? " · " + model.note : "")
                    }
                }
                StateLine { visible: Sheets.current === "reprocess"; text: "Kept: " + ReprocessData.kept_note; wrapMode: Text.Wrap; elide: Text.ElideNone }
                StateLine { visible: Sheets.current === "reprocess"; text: "Replaced: " + ReprocessData.written_note; wrapMode: Text.Wrap; elide: Text.ElideNone }
                StateLine { visible: Sheets.current === "reprocess"; text: "[" + ReprocessData.run_label + "]" + (ReprocessData.can_run ? "" : " (off)") }
                Item { width: 1; height: 8 }
                LinkButton {
                    id: close
                    objectName: "state_sheet_close"
                    text: "Close"
                    onClicked: Sheets.current === "speakers" ? SpeakersData.cancel()
                        : Sheets.current === "update" ? UpdateData.later()
                        : Sheets.current === "add" ? AddData.cancel() : ReprocessData.cancel()
                }
            }
        }
    }
}
