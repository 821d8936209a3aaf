import QtQuick
import Kavro.Foundation

// A labelled text field of the dictionary's entry editor: the caption above
// a search-style box that shows the caption again while empty. 51 px high.
Item {
    id: root

    property alias text: box.text
    property string label

    signal changed(string text)

    height: 51
    implicitHeight: 51

    Body {
        objectName: "caption"
        x: 0
        y: 0
        width: natural_width
        text: root.label
        size: 13
        weight: Theme.semibold
        color: Theme.secondary
    }
    SearchField {
        id: box
        objectName: "box"
        x: 0
        y: 20
        width: root.width
        placeholder: root.label
        onEdited: (text) => root.changed(text)
    }
}
