import QtQuick
import QtQuick.Layouts
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The update sheet over the main area: a dimmed backdrop and a 600 wide card
// with the icon, the title, the version line, the release notes in a
// scrolling box and, by UpdateData's state and problem, the automatic-install
// row and the offer buttons, the progress, or the failure row. Its height
// follows its content, never more than the area less 80.
Item {
    id: sheet
    objectName: "update_sheet"

    readonly property bool offering: UpdateData.state === "" && UpdateData.problem === ""
    readonly property real card_height: Math.min(Math.ceil(Math.max(column.implicitHeight, 64) + 48), sheet.height - 80)

    signal dismiss()

    onDismiss: {
        if (UpdateData.state === "")
            UpdateData.later()
        else if (UpdateData.state === "downloading")
            UpdateData.cancel()
    }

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
            onClicked: sheet.dismiss()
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
                sheet.dismiss()
            } else {
                event.accepted = false
            }
        }

        Item {
            id: card
            objectName: "card"
            x: Metrics.snap((sheet.width - 600) / 2, Theme.scale)
            y: Metrics.snap((sheet.height - height) / 2, Theme.scale)
            width: 600
            height: sheet.card_height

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

                Image {
                    objectName: "icon"
                    x: 24
                    y: 24
                    width: 64
                    height: 64
                    source: "qrc:/kavro/icon/kavro-256.png"
                    sourceSize.width: 256
                    sourceSize.height: 256
                    smooth: true
                    mipmap: true
                    Accessible.role: Accessible.Graphic
                }

                ColumnLayout {
                    id: column
                    objectName: "column"
                    x: 108
                    y: 24
                    width: 468
                    height: card.height - 48
                    spacing: 10

                    Title {
                        objectName: "title"
                        size: 17
                        text: "A new version of kavro is available!"
                    }
                    Paragraph {
                        objectName: "version_line"
                        size: 13
                        text: "kavro " + UpdateData.version + " is now available — you have "
                              + UpdateData.current_version + ". Would you like to install it now?"
                    }
                    Paragraph {
                        objectName: "notes_label"
                        size: 13
                        weight: 600
                        text: "Release Notes:"
                    }
                    Rectangle {
                        id: notes_box
                        objectName: "notes_box"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.minimumHeight: 80
                        Layout.preferredHeight: rows.height
                        color: Theme.tint
                        border.width: 1
                        border.color: Theme.border
                        radius: 8
                        clip: true

                        Flickable {
                            id: notes
                            objectName: "notes"
                            x: 0
                            y: 0
                            width: notes_box.width
                            height: notes_box.height
                            contentWidth: Math.max(width, rows.width)
                            contentHeight: rows.height
                            boundsBehavior: Flickable.StopAtBounds

                            Column {
                                id: rows
                                objectName: "rows"
                                x: 0
                                y: 0
                                width: notes_box.width
                                padding: 14
                                spacing: 10
                                Repeater {
                                    model: UpdateData.notes
                                    ReleaseNoteRow {
                                        required property var model
                                        objectName: "note"
                                        width: rows.width - 28
                                        lead: model.lead
                                        text: model.text
                                    }
                                }
                            }
                        }
                    }
                    Loader {
                        objectName: "auto_install_row"
                        Layout.fillWidth: true
                        active: sheet.offering
                        visible: active
                        Layout.preferredHeight: item ? item.height : 0
                        Layout.minimumHeight: Layout.preferredHeight
                        Layout.maximumHeight: Layout.preferredHeight
                        sourceComponent: AutoInstallRow { width: 468 }
                    }
                    Loader {
                        objectName: "offer_buttons"
                        Layout.fillWidth: true
                        active: sheet.offering
                        visible: active
                        Layout.preferredHeight: 38
                        Layout.minimumHeight: 38
                        Layout.maximumHeight: 38
                        sourceComponent: OfferButtons { width: 468 }
                    }
                    Loader {
                        objectName: "working"
                        Layout.fillWidth: true
                        active: UpdateData.state !== ""
                        visible: active
                        Layout.preferredHeight: item ? item.height : 0
                        Layout.minimumHeight: Layout.preferredHeight
                        Layout.maximumHeight: Layout.preferredHeight
                        sourceComponent: Working { width: 468 }
                    }
                    Loader {
                        objectName: "failed"
                        Layout.fillWidth: true
                        active: UpdateData.problem !== ""
                        visible: active
                        Layout.preferredHeight: item ? item.height : 0
                        Layout.minimumHeight: Layout.preferredHeight
                        Layout.maximumHeight: Layout.preferredHeight
                        sourceComponent: FailedRow { width: 468 }
                    }
                }
            }
        }
    }
}
