import QtQuick
import Kavro.Foundation
import Kavro.Window

// The line shown when every memo is already in the library, or the folder
// holds none: a check mark centred on the text's first line, and the text.
Item {
    id: root

    implicitHeight: label.height
    height: label.height

    Icon {
        id: mark
        objectName: "mark"
        x: 0
        y: Metrics.snap(8.9072265625 - height / 2, Theme.scale)
        name: "checkmark"
        size: 14
        color: Theme.secondary
    }
    Body {
        id: label
        objectName: "text"
        x: mark.width + 8
        y: 0
        width: Math.min(natural_width, root.width - x)
        wrap: Text.Wrap
        height: Math.max(line_box, text_height)
        text: AddData.memos_empty
              ? "There is no recording in " + AddData.memos_folder + " yet: kavro takes memos from Sound Recorder's folder."
              : "Everything in Sound Recorder is already in kavro."
        color: Theme.secondary
    }
}
