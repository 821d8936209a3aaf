import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The processing pane's column: the heading with the run's facts, the error
// banner, the step lines, the message, the Claude card's slot and the action
// buttons ending in "Show log". A section that is absent takes no place and
// no gap. Everything comes from ProcessingData; clicks go back to it.
Item {
    id: root

    // The sections' width.
    property real section_width: 640
    // The Claude set-up card, made while the run waits for Claude; without
    // one the slot takes no place.
    property Component claude_card: null

    readonly property real gap: 18
    readonly property real error_y: 26 + heading.height + gap
    readonly property real steps_y: error_y + (banner.item ? banner.item.height + gap : 0)
    readonly property real message_y: steps_y + steps.height + gap
    readonly property real claude_y: message_y + (message.item ? message.item.height + gap : 0)
    readonly property real buttons_y: claude_y + (claude.item ? claude.height + gap : 0)
    readonly property real preferred_height: buttons_y + row_height + 26

    // The button row: buttons are 32 high; the link alone is as high as itself.
    readonly property real row_height: buttons.count > 0 ? 32 : log.item ? log.item.link_height : 0
    // The widest section's minimum: the button row's, as its cells never shrink.
    readonly property real minimum_width: 56 + buttons_row.implicitWidth

    width: section_width + 56
    height: preferred_height
    implicitWidth: width
    implicitHeight: preferred_height

    Item {
        id: heading
        objectName: "heading"
        x: 28
        y: 26
        width: root.section_width
        height: title.height
        Title {
            id: title
            objectName: "title"
            x: 0
            y: 0
            width: natural_width
            text: "Processing"
            size: 15
        }
        Body {
            objectName: "facts"
            x: title.natural_width + 6
            y: 1
            width: natural_width
            text: "· " + ProcessingData.facts
            color: Theme.secondary
        }
    }

    Loader {
        id: banner
        active: ProcessingData.error !== ""
        x: 28
        y: root.error_y
        width: root.section_width
        sourceComponent: Banner {
            objectName: "error"
            width: root.section_width
            warning: true
            text: ProcessingData.error
        }
    }

    Column {
        id: steps
        objectName: "steps"
        x: 28
        y: root.steps_y
        width: root.section_width
        spacing: 2
        Repeater {
            model: ProcessingData.steps
            StepLine {
                required property var model
                required property int index
                objectName: "step" + index
                width: root.section_width
                step: model
            }
        }
    }

    Loader {
        id: message
        active: ProcessingData.message !== ""
        x: 28
        y: root.message_y
        width: root.section_width
        sourceComponent: Paragraph {
            objectName: "message"
            width: root.section_width
            text: ProcessingData.message
            color: Theme.secondary
        }
    }

    Loader {
        id: claude
        objectName: "claude"
        active: ProcessingData.needs_claude
        x: 28
        y: root.claude_y
        width: root.section_width
        height: item ? item.implicitHeight : 0
        sourceComponent: root.claude_card
    }

    Row {
        id: buttons_row
        objectName: "buttons"
        x: 28
        y: root.buttons_y
        height: root.row_height
        spacing: 10
        Repeater {
            id: buttons
            model: ProcessingData.buttons
            PillButton {
                required property var model
                required property int index
                objectName: "button" + index
                label: model.label
                primary: model.primary
                onClicked: ProcessingData.button(model.label)
            }
        }
        Loader {
            id: log
            active: ProcessingData.has_log
            sourceComponent: Item {
                // The link's cell: 6 before and after it, the link centred in the row.
                objectName: "log_cell"
                readonly property real link_height: link.height
                width: link.width + 12
                height: root.row_height
                LinkButton {
                    id: link
                    objectName: "show_log"
                    x: 6
                    y: Math.max(root.row_height - height, 0) * 0.5
                    text: "Show log"
                    onClicked: ProcessingData.show_log()
                }
            }
        }
    }
}
