import QtQuick
import Kavro.Foundation

// Body text in "Inter".
FontText {
    family: Theme.text_font
}
