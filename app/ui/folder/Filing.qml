import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// How recordings come into the folder: the three modes, the chosen mode's
// hint and body (the rules editor and the past recordings, or the prompt
// for Claude), and the hint the two automatic modes share. A folders.json
// that does not read shows its error in their place, with nothing to edit.
Item {
    id: root
    objectName: "filing"

    readonly property bool readable: FolderData.unread === ""
    readonly property int mode: FolderData.mode
    readonly property real minimum_width: Math.max(360, rules.item ? rules.item.minimum_width : 0,
                                                   past.item ? past.item.implicitWidth : 0)

    implicitHeight: stack.height
    height: implicitHeight

    Column {
        id: stack
        x: 0
        y: 0
        width: root.width
        spacing: 12

        SectionLabel {
            text: "Filing"
            width: Math.max(root.width, natural_width)
        }
        Loader {
            objectName: "unread"
            active: !root.readable
            visible: active
            width: root.width
            sourceComponent: Banner {
                warning: true
                text: FolderData.unread
            }
        }
        Item {
            objectName: "mode_row"
            visible: root.readable
            width: root.width
            height: 24
            Segmented {
                objectName: "modes"
                x: 0
                y: 0
                width: 360
                labels: FolderData.modes
                selected: root.mode
                onPicked: (index) => FolderData.mode_picked(index)
            }
        }
        Hint {
            objectName: "hand_hint"
            visible: root.readable && root.mode === FolderMode.Off
            width: root.width
            text: "Recordings land here only when you put them here."
        }
        Hint {
            objectName: "rules_hint"
            visible: root.readable && root.mode === FolderMode.Rules
            width: root.width
            text: "No AI: each new recording is checked when it finishes, against its calendar event, its length, who spoke and what was said."
        }
        Loader {
            id: rules
            active: root.readable && root.mode === FolderMode.Rules
            visible: active
            sourceComponent: RulesEditor { width: root.width }
        }
        Loader {
            id: past
            active: root.readable && root.mode === FolderMode.Rules
            visible: active
            sourceComponent: Row {
                objectName: "past_line"
                spacing: 10
                Body {
                    objectName: "past_count"
                    text: FolderData.past_count
                    color: Theme.secondary
                    size: 13
                    width: natural_width
                }
                Loader {
                    active: FolderData.past_label !== ""
                    visible: active
                    sourceComponent: LinkButton {
                        objectName: "file_past"
                        text: FolderData.past_label
                        weight: Theme.semibold
                        size: 13
                        onClicked: FolderData.file_past()
                    }
                }
            }
        }
        Hint {
            objectName: "ai_hint"
            visible: root.readable && root.mode === FolderMode.Ai
            width: root.width
            text: "Claude reads this when it analyses a new recording, and files it here when it clearly fits. No extra Claude call."
        }
        Loader {
            active: root.readable && root.mode === FolderMode.Ai
            visible: active
            sourceComponent: Field {
                objectName: "prompt"
                width: root.width
                multiline: true
                placeholder: "What goes here, e.g. “Calls with clients about pricing or contracts”"
                text: FolderData.prompt
                onChanged: (text) => FolderData.prompt = text
                onEdited: (text) => FolderData.prompt_edited(text)
            }
        }
        Hint {
            objectName: "new_hint"
            visible: root.readable && root.mode !== FolderMode.Off
            width: root.width
            text: "New recordings only: one you filed or took out by hand is never moved. When several folders match, the first in the sidebar wins."
        }
    }
}
