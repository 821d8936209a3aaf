import QtQuick
import Kavro.Foundation

// Heading text in "Familjen Grotesk", bold, one line.
FontText {
    family: Theme.title_font
    ascender: 1.025
    descender: 0.225
    size: 17
    weight: Theme.bold
}
