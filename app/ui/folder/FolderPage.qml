import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The page of one folder, in place of the list and the note: its icon, name
// and count, the name field, the twenty icons, the filing section and the
// deletion link. It shows FolderData and reports every action to it.
Item {
    id: root
    objectName: "folder_page"

    readonly property real content_width: scroll.contentWidth - 72
    // The widest minimum of the sections, and the padding.
    readonly property real minimum_width: Math.max(320, problem.item ? problem.item.implicitWidth : 0,
                                                   filing.minimum_width) + 72

    Flickable {
        id: scroll
        objectName: "scroll"
        anchors.fill: parent
        contentWidth: Math.max(root.width, root.minimum_width)
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            objectName: "column"
            x: 36
            y: 0
            width: root.content_width
            topPadding: 40
            bottomPadding: 28
            spacing: 28

            Item {
                id: header
                objectName: "header"
                width: column.width
                height: Math.max(48, titles.height)
                Rectangle {
                    objectName: "tile"
                    x: 0
                    y: 0
                    width: 48
                    height: 48
                    color: Theme.tint
                    radius: Theme.radius
                    Icon {
                        objectName: "tile_icon"
                        name: FolderData.symbol + ".fill"
                        size: 22
                        weight: 600
                        width: box_width
                        height: box_height
                        x: (48 - width) / 2
                        y: (48 - height) / 2
                    }
                }
                Column {
                    id: titles
                    x: 62
                    y: (header.height - height) / 2
                    width: header.width - 62
                    spacing: 3
                    Title {
                        objectName: "title"
                        text: FolderData.folder
                        size: 24
                        overflow: Text.ElideRight
                        width: titles.width
                    }
                    Body {
                        objectName: "count"
                        text: FolderData.count_text
                        color: Theme.secondary
                        width: titles.width
                    }
                }
            }

            Column {
                objectName: "name_section"
                width: column.width
                spacing: 8
                SectionLabel {
                    text: "Name"
                    width: Math.max(column.width, natural_width)
                }
                Field {
                    id: name_field
                    objectName: "name_field"
                    width: 320
                    placeholder: "Folder name"
                    text: FolderData.draft
                    onChanged: (text) => {
                        FolderData.draft = text
                        FolderData.draft_edited(text)
                    }
                    onEdited: (text) => FolderData.renamed(text)
                }
                Loader {
                    id: problem
                    active: FolderData.problem !== ""
                    visible: active
                    sourceComponent: Item {
                        objectName: "problem"
                        implicitWidth: mark.width + 6 + words.natural_width
                        width: Math.max(column.width, implicitWidth)
                        height: words.height
                        Icon {
                            id: mark
                            name: "exclamationmark.triangle.fill"
                            size: 11
                            color: Theme.secondary
                            width: box_width
                            height: box_height
                            y: (parent.height - height) / 2
                        }
                        Body {
                            id: words
                            objectName: "problem_text"
                            x: mark.width + 6
                            text: FolderData.problem
                            size: 12
                            color: Theme.secondary
                            width: natural_width
                        }
                    }
                }
            }

            Column {
                objectName: "icon_section"
                width: column.width
                spacing: 10
                SectionLabel {
                    text: "Icon"
                    width: Math.max(column.width, natural_width)
                }
                Item {
                    objectName: "icon_grid"
                    width: column.width
                    height: Math.max(0, Math.ceil(cells.count / 10) * 42 - 6)
                    Repeater {
                        id: cells
                        model: FolderData.icons
                        Rectangle {
                            id: cell
                            required property var model
                            required property int index
                            objectName: "icon_cell"
                            x: (index % 10) * 46
                            y: Math.floor(index / 10) * 42
                            width: 40
                            height: 36
                            radius: Theme.radius_small
                            border.color: Theme.line
                            border.width: model.selected ? 0 : 1
                            color: model.selected ? Theme.ink : touch.containsMouse ? Theme.tint : "transparent"
                            Icon {
                                name: cell.model.selected ? cell.model.symbol + ".fill" : cell.model.symbol
                                size: 15
                                weight: cell.model.selected ? 600 : 400
                                color: cell.model.selected ? Theme.card : Theme.ink
                                width: box_width
                                height: box_height
                                x: (40 - width) / 2
                                y: (36 - height) / 2
                            }
                            MouseArea {
                                id: touch
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: FolderData.icon_picked(cell.model.symbol)
                            }
                        }
                    }
                }
                Hint {
                    width: column.width
                    text: "Shown hollow in the sidebar, filled when the folder is open."
                }
            }

            Filing {
                id: filing
                width: Math.min(column.width, 560)
            }

            Column {
                objectName: "delete_section"
                width: column.width
                spacing: 4
                LinkButton {
                    objectName: "delete"
                    icon: "trash"
                    text: "Delete folder…"
                    weight: 400
                    onClicked: FolderData.delete_asked()
                }
                Hint {
                    width: column.width
                    text: "Its recordings stay, with no folder."
                }
            }
        }
    }

    // A new folder opens with its name ready to be typed over.
    function take_focus_request() {
        if (!FolderData.name_focus_requested)
            return
        FolderData.name_focus_requested = false
        name_field.input.editor.forceActiveFocus()
        name_field.input.editor.selectAll()
    }
    Connections {
        target: FolderData
        function onName_focus_requestedChanged() { root.take_focus_request() }
    }
    Component.onCompleted: take_focus_request()
}
