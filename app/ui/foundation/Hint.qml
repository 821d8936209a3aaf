import QtQuick
import Kavro.Foundation

// An explanatory paragraph: Inter 12, regular, secondary colour, never a
// lone last word.
Paragraph {
    x: 0
    size: 12
    weight: Theme.regular
    color: Theme.secondary
    spacing: 0
    max_lines: 0
    no_lone_word: true
}
