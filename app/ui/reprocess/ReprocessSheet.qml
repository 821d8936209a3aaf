import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The re-process sheet over the main window: a scrim that swallows clicks,
// and a card with the recording's title line and facts, Cancel and the run
// button, the instructions column, the steps column and a footer that says
// what stays and what is written again. It shows ReprocessData and forwards
// every intent to its callbacks; it reports the idea area's width once when
// made and again only when that width changes.
Item {
    id: sheet
    objectName: "reprocess_sheet"

    readonly property real card_width: width - 44
    readonly property real card_height: height - Theme.titlebar_height - 44
    readonly property real header_height: 20 + title.height + 4 + facts.height + 20
    readonly property real footer_height: Math.max(kept.height, written.height) + 46
    readonly property real body_height: card_height - header_height - 1 - footer_height - 1
    readonly property real left_width: (card_width - 1) / 2
    readonly property real right_width: card_width - (left_width + 1)
    readonly property real idea_width: left_width - 64
    readonly property real footer_column: (card_width - 84) / 2
    readonly property alias field: field

    // The width last handed to laid_out; none before the first report.
    property real reported: NaN

    function report_width() {
        if (sheet.width <= 0 || sheet.idea_width === sheet.reported)
            return
        sheet.reported = sheet.idea_width
        ReprocessData.laid_out(sheet.idea_width)
    }
    // The host makes and sizes the sheet while the window is being filled:
    // a report waits until that is over, and then gives the width of the moment.
    onIdea_widthChanged: Qt.callLater(report_width)
    Component.onCompleted: {
        Qt.callLater(report_width)
        field.input.forceActiveFocus()
    }

    Rectangle {
        objectName: "scrim"
        x: 0
        y: Theme.titlebar_height
        width: sheet.width
        height: sheet.height - Theme.titlebar_height
        color: Theme.redo_scrim
        MouseArea {
            objectName: "scrim_area"
            anchors.fill: parent
        }
    }

    FocusScope {
        id: key_scope
        objectName: "keys"
        x: 0
        y: 0
        width: sheet.width
        height: sheet.height
        focus: true

        // Escape (any modifiers) cancels; Ctrl+Return runs while a step is
        // written again and is otherwise left alone; other keys are not taken.
        function handle(event) {
            if (event.key === Qt.Key_Escape) {
                event.accepted = true
                ReprocessData.cancel()
            } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                       && (event.modifiers & Qt.ControlModifier) && ReprocessData.can_run) {
                event.accepted = true
                ReprocessData.run()
            } else {
                event.accepted = false
            }
        }
        Keys.onPressed: (event) => handle(event)

        Item {
            id: card
            objectName: "card"
            x: 22
            y: Theme.titlebar_height + 22
            width: sheet.card_width
            height: sheet.card_height

            Rectangle {
                anchors.fill: parent
                radius: 14
                color: Theme.card
                border.width: 0
            }

            Item {
                objectName: "card_content"
                anchors.fill: parent
                clip: true

                Item {
                    id: header
                    objectName: "header"
                    x: 0
                    y: 0
                    width: card.width
                    height: sheet.header_height

                    Title {
                        id: title
                        objectName: "title"
                        x: 28
                        y: 20
                        width: natural_width
                        text: "Re-process"
                        size: 22
                        color: Theme.label
                    }
                    Body {
                        id: facts
                        objectName: "facts"
                        x: 28
                        y: 20 + title.height + 4
                        // Cut 20 before the Cancel button, never under it.
                        width: cancel_button.x - 48
                        text: ReprocessData.facts
                        size: 13
                        color: Theme.secondary
                        overflow: Text.ElideRight
                    }
                    CardButton {
                        id: cancel_button
                        objectName: "cancel_button"
                        x: run_button.x - 14 - width
                        y: run_button.y
                        text: "Cancel"
                        hint: "esc"
                        onClicked: ReprocessData.cancel()
                    }
                    CardButton {
                        id: run_button
                        objectName: "run_button"
                        x: card.width - 28 - width
                        y: Metrics.snap((sheet.header_height - 32) / 2, Theme.scale)
                        accent: true
                        active: ReprocessData.can_run
                        text: ReprocessData.run_label
                        hint: "Ctrl+↩"
                        onClicked: if (ReprocessData.can_run) ReprocessData.run()
                    }
                }
                Rectangle {
                    objectName: "header_line"
                    x: 0
                    y: sheet.header_height
                    width: card.width
                    height: 1
                    color: Theme.line
                }

                Flickable {
                    id: left_view
                    objectName: "instructions_column"
                    x: 0
                    y: sheet.header_height + 1
                    width: sheet.left_width
                    height: sheet.body_height
                    clip: true
                    contentWidth: width
                    contentHeight: left_stack.height
                    boundsBehavior: Flickable.StopAtBounds

                    Column {
                        id: left_stack
                        objectName: "left_stack"
                        x: 32
                        y: 0
                        width: sheet.idea_width
                        topPadding: 26
                        bottomPadding: 26
                        spacing: 0

                        Title {
                            objectName: "tell_claude"
                            width: natural_width
                            text: "Tell Claude"
                            size: 17
                            color: Theme.label
                        }
                        Item { width: 1; height: 4 }
                        Paragraph {
                            objectName: "context_note"
                            width: left_stack.width
                            text: ReprocessData.context_note
                            size: 13
                            color: Theme.secondary
                        }
                        Item { width: 1; height: 16 }
                        InstructionField {
                            id: field
                            width: left_stack.width
                            keys: key_scope
                        }
                        Item { width: 1; height: 8 }
                        Item {
                            objectName: "saved_line"
                            width: left_stack.width
                            height: saved.height
                            Icon {
                                objectName: "saved_icon"
                                x: 0
                                y: Metrics.snap(7.634765625 - height / 2, Theme.scale)
                                width: box_width
                                height: box_height
                                name: "doc.text"
                                size: 12
                                color: Theme.secondary
                                Accessible.role: Accessible.Graphic
                                Accessible.name: "doc.text"
                            }
                            Body {
                                id: saved
                                objectName: "saved_note"
                                x: 21
                                width: natural_width
                                text: ReprocessData.saved_note
                                size: 12
                                color: Theme.secondary
                            }
                        }
                        Item { width: 1; height: 14 }
                        IdeaChips {
                            width: left_stack.width
                            field: field.input
                        }
                        Loader {
                            objectName: "mail_slot"
                            active: ReprocessData.mail_warning
                            width: left_stack.width
                            height: item ? item.height : 0
                            sourceComponent: MailWarning { width: left_stack.width }
                        }
                        Item { width: 1; height: 22 }
                        ConnectorsBox {
                            width: left_stack.width
                        }
                    }
                }
                Rectangle {
                    objectName: "column_line"
                    x: sheet.left_width
                    y: sheet.header_height + 1
                    width: 1
                    height: sheet.body_height
                    color: Theme.line
                }
                Rectangle {
                    objectName: "steps_column"
                    x: sheet.left_width + 1
                    y: sheet.header_height + 1
                    width: sheet.right_width
                    height: sheet.body_height
                    color: Theme.surface

                    Flickable {
                        id: right_view
                        objectName: "steps_view"
                        x: 0
                        y: 0
                        width: parent.width
                        height: parent.height
                        clip: true
                        contentWidth: width
                        contentHeight: right_stack.height
                        boundsBehavior: Flickable.StopAtBounds

                        Column {
                            id: right_stack
                            objectName: "right_stack"
                            x: 32
                            y: 0
                            width: right_view.width - 64
                            topPadding: 26
                            bottomPadding: 26
                            spacing: 0

                            Title {
                                objectName: "start_from"
                                width: natural_width
                                text: "Start from"
                                size: 17
                                color: Theme.label
                            }
                            Item { width: 1; height: 4 }
                            Paragraph {
                                width: right_stack.width
                                text: "Each step works from the one before it, so everything after the first step you redo is redone too."
                                size: 13
                                color: Theme.secondary
                            }
                            Item { width: 1; height: 16 }
                            StepList {
                                width: right_stack.width
                            }
                            Loader {
                                objectName: "nothing_slot"
                                active: !ReprocessData.can_run
                                width: right_stack.width
                                height: item ? item.height : 0
                                sourceComponent: NothingToRedo { width: right_stack.width }
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "footer_line"
                    x: 0
                    y: sheet.header_height + 1 + sheet.body_height
                    width: card.width
                    height: 1
                    color: Theme.line
                }
                Item {
                    id: footer
                    objectName: "footer"
                    x: 0
                    y: sheet.header_height + 1 + sheet.body_height + 1
                    width: card.width
                    height: sheet.footer_height

                    SectionLabel {
                        x: 28
                        y: 14
                        width: sheet.footer_column
                        text: "Stays as it is"
                    }
                    Paragraph {
                        id: kept
                        objectName: "kept_note"
                        x: 28
                        y: 32
                        width: sheet.footer_column
                        text: ReprocessData.kept_note
                        size: 13
                        color: Theme.label
                    }
                    SectionLabel {
                        x: 28 + sheet.footer_column + 28
                        y: 14
                        width: sheet.footer_column
                        text: "Written again"
                    }
                    Paragraph {
                        id: written
                        objectName: "written_note"
                        x: 28 + sheet.footer_column + 28
                        y: 32
                        width: sheet.footer_column
                        text: ReprocessData.written_note
                        size: 13
                        color: Theme.label
                    }
                }
            }

            Rectangle {
                objectName: "card_edge"
                anchors.fill: parent
                radius: 14
                color: "transparent"
                border.width: 1
                border.color: Theme.border
            }
        }
    }
}
