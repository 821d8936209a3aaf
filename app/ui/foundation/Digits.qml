import QtQuick
import Kavro.Foundation

// Numbers in "Inter Tabular", whose figures all take one width; one line, clipped.
FontText {
    family: "Inter Tabular"
}
