import QtQuick

// A section of the form: its heading slot, 15 high, then its panel 7 below.
Item {
    id: root

    property string title
    default property alias rows: panel.rows
    readonly property alias panel: panel

    implicitHeight: 22 + panel.height

    Loader {
        objectName: "heading_slot"
        active: true
        width: root.width
        height: 15
        sourceComponent: Component {
            SectionHeading {
                text: root.title
            }
        }
    }
    Panel {
        id: panel
        y: 22
        width: root.width
    }
}
