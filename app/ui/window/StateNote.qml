import QtQuick
import Kavro.Window

// The note side until its real screen arrives: the selection, the player's
// jump and the open note menu, the processing pane's content, and My actions.
Item {
    width: 400
    height: 400

    Column {
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 2
        StateLine { text: "screen: " + (App.sidebar_key === "dictionary" ? "dictionary"
                                        : App.folder_page_open ? "folder"
                                        : ModelsData.needed ? "models" : App.sidebar_key === "actions" ? "actions" : "note"); font.bold: true }
        StateLine { text: "selected: " + (App.selected_id === "" ? "none" : App.selected_id); font.bold: true }
        StateLine { text: "jump " + App.jump_time.toFixed(1) + " s · note menu " + Note.open_menu }
        StateLine { visible: ModelsData.needed; text: ModelsData.summary; font.bold: true }
        Repeater {
            model: ModelsData.needed ? ModelsData.rows : null
            StateLine { text: (model.done ? "  ✓ " : "  · ") + model.name + " — " + model.amount + " · " + Math.round(model.fraction * 100) + "%" }
        }
        StateLine { visible: ModelsData.needed && ModelsData.error !== ""; text: "error: " + ModelsData.error }
        StateLine { visible: ModelsData.needed; text: ModelsData.explanation; wrapMode: Text.Wrap }
        StateLine { visible: ModelsData.needed; text: "  [" + ModelsData.action + "]" + (ModelsData.action_primary ? " (primary)" : "") + (ModelsData.running ? " · running" : "") + (ModelsData.busy ? " · busy" : "") }
        StateLine { visible: Note.state === NoteState.Pipeline; text: "Processing · " + ProcessingData.facts; font.bold: true }
        StateLine { visible: Note.state === NoteState.Pipeline && ProcessingData.error !== ""; text: "error: " + ProcessingData.error }
        Repeater {
            model: Note.state === NoteState.Pipeline ? ProcessingData.steps : null
            StateLine { text: (model.state === StepState.Done ? "  ✓ " : model.state === StepState.Current ? "  ▶ " : "  · ") + model.title + (model.detail !== "" ? " — " + model.detail : "") + (model.icon !== "" ? " [" + model.icon + "]" : "") + (model.progress >= 0 ? " · progress " + model.progress.toFixed(2) : "") }
        }
        StateLine { visible: Note.state === NoteState.Pipeline && ProcessingData.message !== ""; text: ProcessingData.message }
        Repeater {
            model: Note.state === NoteState.Pipeline ? ProcessingData.buttons : null
            StateLine { text: "  [" + model.label + "]" + (model.primary ? " (primary)" : "") }
        }
        StateLine { visible: Note.state === NoteState.Pipeline; text: "log " + (ProcessingData.has_log ? "yes" : "no") + " · needs Claude " + (ProcessingData.needs_claude ? "yes" : "no") + " · can play " + (Note.can_play ? "yes" : "no") }
        StateLine { visible: MyActions.lines.count > 0; text: "My actions (" + MyActions.open_count + " open)"; font.bold: true }
        Repeater {
            model: MyActions.lines
            StateLine { text: (model.head ? "" : (model.done ? "  ☑ " : "  ☐ ")) + model.text + (model.tag !== "" ? " [" + model.tag + "]" : "") + (model.time !== "" ? " " + model.time : ""); font.bold: model.head }
        }
    }
}
