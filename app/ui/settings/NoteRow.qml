import QtQuick
import Kavro.Controls

// A row holding one note, as high as the wrapped note and 9 above and below
// (at least 38), with the divider on top unless it opens its panel.
Item {
    id: root

    property string text
    property bool divided: true

    implicitHeight: Math.max(38, note.height + 18)

    Loader {
        active: root.divided
        visible: active
        width: root.width
        sourceComponent: Component {
            Divider {}
        }
    }
    FormNote {
        id: note
        objectName: "note"
        text: root.text
        x: 10
        y: 9
        width: Math.max(root.width - 20, 0)
    }
}
