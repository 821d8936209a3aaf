import QtQuick
import Kavro.Foundation
import Kavro.Controls

// The wrong and the right words: two labelled fields 27 high, 8 apart, the
// labels in a column as wide as the wider one. A field follows its text
// and reports each edit the user makes with the whole text.
Item {
    id: root

    property string from_text
    property string to_text

    signal from_edited(string text)
    signal to_edited(string text)

    readonly property real label_width: Math.max(replace_label.natural_width, with_label.natural_width)
    readonly property alias from_field: from_field
    readonly property alias to_field: to_field

    width: 364
    height: 27 + 8 + 27

    Body {
        id: replace_label
        x: 0
        y: Math.max(27 - height, 0) / 2
        width: natural_width
        text: "Replace"
        color: Theme.secondary
    }
    CorrectionField {
        id: from_field
        objectName: "from_field"
        x: root.label_width + 10
        y: 0
        width: 364 - x
        text: root.from_text
        placeholder: "Words as they are written"
        onChanged: (text) => root.from_edited(text)
    }
    Body {
        id: with_label
        x: 0
        y: 27 + 8 + Math.max(27 - height, 0) / 2
        width: natural_width
        text: "with"
        color: Theme.secondary
    }
    CorrectionField {
        id: to_field
        objectName: "to_field"
        x: root.label_width + 10
        y: 27 + 8
        width: 364 - x
        text: root.to_text
        placeholder: "The right words"
        onChanged: (text) => root.to_edited(text)
    }
}
