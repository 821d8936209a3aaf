import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The add-a-recording sheet over the whole window: a dimmed backdrop, and a
// card centred on it holding the title, the Voice Memos part (its label, a
// notice or the list, the show-all link and a rule), the drop zone and the
// footer. Everything comes from AddData and goes back through its callbacks.
// No item here takes drops: files dropped over the sheet reach the window's.
Item {
    id: sheet
    objectName: "add_sheet"

    readonly property bool memos: AddData.memos_available
    readonly property bool listed: memos && AddData.access === MemosAccess.Read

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
            onClicked: AddData.cancel()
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
            if (event.key === Qt.Key_Escape || event.text === "\u001b") {
                event.accepted = true
                AddData.cancel()
            } else {
                event.accepted = false
            }
        }

        Item {
            id: card
            objectName: "card"
            x: Metrics.snap((sheet.width - 560) / 2, Theme.scale)
            y: Metrics.snap((sheet.height - height) / 2, Theme.scale)
            width: 560
            height: Math.ceil(column.height)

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

                // Clicks on the card outside its controls stop here.
                MouseArea {
                    objectName: "card_area"
                    anchors.fill: parent
                }

                Column {
                    id: column
                    objectName: "column"
                    x: 24
                    y: 0
                    width: 512
                    topPadding: 23
                    bottomPadding: 24
                    spacing: 14

                    Title {
                        objectName: "title"
                        width: Math.max(512, natural_width)
                        text: "Add a recording"
                        size: 20
                    }
                    Loader {
                        objectName: "memos_label"
                        active: sheet.memos
                        visible: active
                        width: 512
                        sourceComponent: SectionLabel {
                            width: Math.max(512, natural_width)
                            text: "From Sound Recorder · not in kavro yet"
                        }
                    }
                    Loader {
                        objectName: "access_problem"
                        active: sheet.memos && AddData.access !== MemosAccess.Read
                        visible: active
                        width: 512
                        sourceComponent: AccessNotice {
                            width: 512
                            access: AddData.access
                        }
                    }
                    Loader {
                        objectName: "all_added"
                        active: sheet.listed && AddData.memos.count === 0
                        visible: active
                        width: 512
                        sourceComponent: AllAdded { width: 512 }
                    }
                    Loader {
                        objectName: "memo_list"
                        active: sheet.listed && AddData.memos.count > 0
                        visible: active
                        width: 512
                        sourceComponent: MemoList {
                            width: 512
                            rows: AddData.memos
                            showing_all: AddData.showing_all
                            onToggle: (index) => AddData.toggle(index)
                        }
                    }
                    Loader {
                        objectName: "show_all_link"
                        active: sheet.memos && AddData.show_all_label !== ""
                        visible: active
                        width: 512
                        sourceComponent: Item {
                            width: 512
                            height: link.height
                            LinkButton {
                                id: link
                                objectName: "show_all"
                                x: 0
                                y: 0
                                size: 13
                                text: AddData.show_all_label
                                onClicked: AddData.show_all()
                            }
                        }
                    }
                    Loader {
                        objectName: "divider"
                        active: sheet.memos
                        visible: active
                        width: 512
                        sourceComponent: Rectangle {
                            width: 512
                            height: 1
                            color: Theme.line
                        }
                    }
                    DropZone {
                        objectName: "drop_zone"
                        width: 512
                        onChoose: AddData.choose_file()
                    }
                    AddFooter {
                        objectName: "footer"
                        width: 512
                        run_label: AddData.run_label
                        can_run: AddData.can_run
                        onCancel: AddData.cancel()
                        onRun: AddData.run()
                    }
                }
            }
        }
    }
}
