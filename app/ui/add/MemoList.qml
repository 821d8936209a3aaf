import QtQuick
import Kavro.Foundation

// The Voice Memos recordings, one line each, 2 apart. As tall as its lines;
// while every recording is shown, at most 320 high, and it scrolls.
Item {
    id: root

    property var rows: null
    property bool showing_all: false

    signal toggle(int index)

    // Every line has one date line and one detail line.
    readonly property real line_height: 8 + Metrics.line_height(14, Theme.text_ascender, Theme.text_descender) + 1
                                        + Metrics.line_height(13, Theme.text_ascender, Theme.text_descender) + 8
    readonly property int count: rows ? rows.count : 0
    readonly property real content_height: count > 0 ? count * line_height + 2 * (count - 1) : 0

    implicitHeight: showing_all ? Math.min(content_height, 320) : content_height
    height: implicitHeight

    ListView {
        id: view
        objectName: "view"
        x: 0
        y: 0
        width: root.width
        height: root.height
        clip: true
        spacing: 2
        interactive: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        model: root.rows
        delegate: MemoLine {
            required property int index
            required property var model
            width: view.width
            row: model
            onClicked: root.toggle(index)
        }
    }
}
