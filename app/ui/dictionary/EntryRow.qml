import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// One row of the entry list: a section heading with its add link (32 high),
// or an entry drawn by ListItem (29 high); any other kind shows nothing.
Item {
    id: slot

    required property var model
    required property int index

    readonly property bool heading: model.header === DictRowKind.Heading
    readonly property bool item: model.header === DictRowKind.Item

    // Set while the list keeps it aside for a row to come.
    property bool pooled: false
    ListView.onPooled: pooled = true
    ListView.onReused: pooled = false

    objectName: "row_" + model.key
    height: heading ? 32 : item ? 29 : 0

    Loader {
        objectName: "heading"
        active: slot.heading
        width: slot.width
        height: 32
        sourceComponent: Item {
            SectionLabel {
                objectName: "label"
                x: 8
                y: 15
                width: natural_width
                text: slot.model.label
            }
            LinkButton {
                objectName: "add"
                x: parent.width - 8 - width
                y: 14
                icon: "plus"
                text: slot.model.key === "person" ? "Person" : "Term"
                onClicked: DictionaryData.add(slot.model.key)
            }
        }
    }
    Loader {
        objectName: "entry"
        active: slot.item
        width: slot.width
        height: 29
        sourceComponent: ListItem {
            row: slot.model
            selected: slot.model.key === DictionaryData.selected
            onClicked: DictionaryData.pick(slot.model.key)
        }
    }
}
