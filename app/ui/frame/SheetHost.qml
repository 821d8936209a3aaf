import QtQuick
import Kavro.Window

// One sheet's host: the sheet exists while Sheets.current is the key and gets
// the whole content area; the sheet draws its own backdrop and card.
Loader {
    property string key
    objectName: key + "_host"
    active: Sheets.current === key
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
}
