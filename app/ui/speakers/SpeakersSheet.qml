import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The speakers sheet over the whole window: a dimmed backdrop, and a card
// with the title, the recording's title, one line per speaker in a scrolling
// list, a note and the buttons. Everything comes from SpeakersData and goes
// back through its callbacks with the speaker's label.
Item {
    id: sheet
    objectName: "speakers_sheet"

    readonly property int count: list_lines.count

    Rectangle {
        objectName: "backdrop"
        x: 0
        y: 0
        width: sheet.width
        height: sheet.height
        color: Theme.speakers_dim
        MouseArea {
            objectName: "backdrop_area"
            anchors.fill: parent
            onPressed: SpeakersData.cancel()
        }
    }

    FocusScope {
        id: keys
        objectName: "keys"
        x: 0
        y: 0
        width: sheet.width
        height: sheet.height
        focus: true
        Component.onCompleted: forceActiveFocus()
        Keys.onPressed: (event) => {
            if (event.text === "\u001b" || event.key === Qt.Key_Escape) {
                event.accepted = true
                SpeakersData.cancel()
            } else {
                event.accepted = false
            }
        }

        Item {
            id: card_box
            objectName: "card"
            x: Metrics.snap((sheet.width - 760) / 2, Theme.scale)
            y: Metrics.snap((sheet.height - 640) / 2, Theme.scale)
            width: 760
            height: 640

            Shadow {
                anchors.fill: parent
                radius: 12
                offset_y: 16
                blur: 40
                color: Theme.speakers_shadow
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.card
                border.width: 0.5
                border.color: Theme.speakers_edge
                clip: true
                MouseArea { anchors.fill: parent }

                PageTitle {
                    id: title
                    objectName: "title"
                    x: 28
                    y: 24
                    lead: "Who was "
                    accent: "speaking?"
                    size: 24
                }
                Body {
                    objectName: "recording_title"
                    x: 28
                    y: title.height - 2 + 32
                    width: 704
                    text: SpeakersData.title
                    color: Theme.secondary
                    overflow: Text.ElideRight
                }
                Rectangle {
                    x: 0
                    y: 93
                    width: 760
                    height: 1
                    color: Theme.line
                }
                Flickable {
                    id: list
                    objectName: "list"
                    x: 0
                    y: 94
                    width: 760
                    height: 485
                    clip: true
                    contentWidth: width
                    contentHeight: stack.height
                    boundsBehavior: Flickable.StopAtBounds

                    Column {
                        id: stack
                        objectName: "stack"
                        x: 0
                        y: 0
                        width: list.width
                        topPadding: 10
                        bottomPadding: 10

                        Repeater {
                            id: list_lines
                            model: SpeakersData.rows
                            Item {
                                id: entry
                                required property int index
                                required property var model
                                readonly property bool divided: index + 1 < list_lines.count
                                objectName: "entry"
                                x: 14
                                width: stack.width - 28
                                height: line.height + (divided ? 1 : 0)

                                SpeakerLine {
                                    id: line
                                    objectName: "line"
                                    x: 0
                                    y: 0
                                    width: entry.width
                                    row: entry.model
                                    first: entry.index === 0
                                    has_people: SpeakersData.has_people
                                    onHear: SpeakersData.hear(entry.model.label)
                                    onRename: (text) => SpeakersData.rename(entry.model.label, text)
                                    onSuggest: SpeakersData.suggest(entry.model.label)
                                    onToggle_confirmed: SpeakersData.toggle_confirmed(entry.model.label)
                                }
                                Rectangle {
                                    objectName: "divider"
                                    visible: entry.divided
                                    x: 14
                                    y: line.height
                                    width: entry.width - 28
                                    height: 1
                                    color: Theme.line
                                }
                            }
                        }
                    }
                }
                Rectangle {
                    x: 0
                    y: 579
                    width: 760
                    height: 1
                    color: Theme.line
                }
                Body {
                    id: note
                    objectName: "footer_note"
                    x: 28
                    y: 580 + Metrics.snap((60 - height) / 2, Theme.scale)
                    width: natural_width
                    text: "Saving updates the transcript and summary at once; no new analysis runs."
                    size: 12
                    color: Theme.secondary
                }
                CardButton {
                    objectName: "cancel"
                    x: save.x - 8 - width
                    y: 594
                    text: "Cancel"
                    onClicked: SpeakersData.cancel()
                }
                CardButton {
                    id: save
                    objectName: "save"
                    x: 732 - width
                    y: 594
                    accent: true
                    active: !SpeakersData.saving
                    text: SpeakersData.saving ? "Saving…" : "Save names"
                    onClicked: if (!SpeakersData.saving) SpeakersData.save()
                }
            }
        }
    }
}
