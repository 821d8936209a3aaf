import QtQuick
import Kavro.Foundation

// One line of the plain state views.
Text {
    textFormat: Text.PlainText
    font.family: Theme.text_font
    font.pixelSize: 12
    color: Theme.ink
    elide: Text.ElideRight
    width: parent ? parent.width : 200
}
