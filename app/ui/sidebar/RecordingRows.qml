import QtQuick
import Kavro.Foundation

// The scrolling rows of the list: section headings and recording rows,
// the selected one marked by id. Each row's height comes with its row, so
// the content's height is known without laying the rows out.
ListView {
    id: view
    objectName: "rows_view"

    // The column it belongs to (RecordingList). The list's Loader gives it
    // as an initial property, after the view has its size: until then there
    // is none.
    property Item list: null

    readonly property real right_inset: 10 + (list && list.overflows ? Theme.scrollbar_width : 0)
    readonly property real content_height: (list ? list.rows_height : 0) + 4 * Math.max(0, count - 1) + 14

    clip: true
    spacing: 4
    bottomMargin: 14
    boundsBehavior: Flickable.StopAtBounds
    model: list ? list.rows : null
    reuseItems: false
    // How far below the visible rows it makes rows: the column's, none in
    // the window's first frames.
    cacheBuffer: list ? list.rows_ahead : 320

    // Growing content turns the overflow on only past 1 px.
    function follow_view() {
        if (list)
            list.overflows = height < content_height
    }
    function follow_content() {
        if (list)
            list.overflows = list.overflows ? height < content_height : height + 1 < content_height
    }
    // Shown again after the list was empty (RecordingList keeps the view,
    // hidden): from the top, as a view made anew.
    function shown_again() {
        positionViewAtBeginning()
        follow_view()
    }
    Component.onCompleted: follow_view()
    onHeightChanged: follow_view()
    onContent_heightChanged: follow_content()

    delegate: Item {
        id: slot
        objectName: "row_slot"
        x: 10
        width: view.width - 10 - view.right_inset
        height: model.height
        ListView.delayRemove: row_loader.item !== null && row_loader.item.busy === true

        Loader {
            id: row_loader
            width: slot.width
            height: slot.height
            sourceComponent: model.heading ? heading : recording
        }
        Component {
            id: heading
            Item {
                objectName: "section_heading"
                SectionLabel {
                    x: 8
                    y: 10
                    width: natural_width
                    text: model.title
                }
            }
        }
        Component {
            id: recording
            RecordingRow {
                row: ({ id: model.id, title: model.title, details: model.details, status: model.status,
                        status_icon: model.status_icon, tone: model.tone, height: model.height })
                selected: model.id !== "" && model.id === view.list.selected_id
                onClicked: view.list.recording_picked(model.id)
            }
        }
    }
}
