import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// "Getting kavro ready": what is being downloaded, one line per model with
// its amount and progress, a failure's banner, what happens next, and one
// action button that sends its label to ModelsData.action_clicked.
Item {
    id: root

    readonly property real content_width: Math.min(width - 72, 560)
    readonly property bool with_banner: ModelsData.error !== ""
    readonly property real header_height: title.height + 4 + summary.height
    readonly property real rows_y: header_height + 22
    readonly property real banner_y: rows_y + rows.height + 22
    readonly property real explanation_y: banner_y + (with_banner ? banner.height + 22 : 0)
    readonly property real button_y: explanation_y + explanation.height + 22
    readonly property real column_height: button_y + 32

    Item {
        id: column
        objectName: "column"
        x: 36
        y: Math.floor(Theme.scale * (root.height - root.column_height) / 2 + 0.5) / Theme.scale
        width: root.content_width
        height: root.column_height

        LevelBars {
            objectName: "levels"
            x: 0
            y: 23 - 18
            size: 18
            animated: ModelsData.running
        }
        Title {
            id: title
            objectName: "title"
            x: 48.9
            y: 0
            width: Math.max(root.content_width - 48.9, natural_width)
            text: "Getting kavro ready"
            size: 22
        }
        Body {
            id: summary
            objectName: "summary"
            x: 48.9
            y: title.height + 4
            width: Math.max(root.content_width - 48.9, natural_width)
            text: ModelsData.summary
            color: Theme.secondary
        }

        Column {
            id: rows
            objectName: "rows"
            x: 0
            y: root.rows_y
            width: root.content_width
            spacing: 14
            Repeater {
                model: ModelsData.rows
                Item {
                    id: entry
                    required property var model
                    objectName: "model_row"
                    width: root.content_width
                    height: name.height + (model.done ? 0 : 6 + 14)
                    Body {
                        id: name
                        objectName: "name"
                        x: 0
                        y: 0
                        width: natural_width
                        text: entry.model.name
                        weight: 600
                    }
                    Digits {
                        objectName: "amount"
                        visible: !entry.model.done
                        x: root.content_width - natural_width
                        y: 1
                        width: natural_width
                        text: entry.model.amount
                        size: 13
                        color: Theme.secondary
                    }
                    Loader {
                        objectName: "done"
                        active: entry.model.done
                        x: root.content_width - (item ? item.natural_width : 0)
                        y: 1
                        sourceComponent: IconLabel {
                            icon: "checkmark"
                            text: "done"
                            size: 13
                            color: Theme.secondary
                            width: natural_width
                        }
                    }
                    Loader {
                        objectName: "progress"
                        active: !entry.model.done
                        x: 0
                        y: name.height + 6
                        width: root.content_width
                        height: 14
                        sourceComponent: ProgressLine {
                            progress: entry.model.fraction
                            animated: ModelsData.busy
                        }
                    }
                }
            }
        }

        Banner {
            id: banner
            objectName: "banner"
            visible: root.with_banner
            x: 0
            y: root.banner_y
            width: root.content_width
            warning: true
            text: ModelsData.error
        }
        Paragraph {
            id: explanation
            objectName: "explanation"
            x: 0
            y: root.explanation_y
            width: root.content_width
            text: ModelsData.explanation
            color: Theme.secondary
        }
        PillButton {
            objectName: "action"
            x: 0
            y: root.button_y
            label: ModelsData.action
            primary: ModelsData.action_primary
            onClicked: ModelsData.action_clicked(ModelsData.action)
        }
    }
}
