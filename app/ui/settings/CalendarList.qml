import QtQuick
import QtQuick.Layouts
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The calendars, one 38-high row each in the model's order: the title, its
// account dimmed, and a switch that asks for the other state.
Column {
    id: root

    Repeater {
        model: SettingsData.calendars

        Item {
            id: row

            required property int index
            required property var model

            readonly property real group_width: Math.max(width - 20 - 12 - 32, 0)

            objectName: "calendar_row"
            width: root.width
            height: 38

            Loader {
                active: true
                width: row.width
                sourceComponent: Component {
                    Divider {}
                }
            }
            Item {
                x: 10
                y: 9
                width: row.group_width
                height: 20
                clip: true

                RowTitle {
                    id: title
                    objectName: "calendar_title"
                    text: row.model.title + "  "
                    x: 0
                    y: 0
                    height: 20
                    width: Layout.preferredWidth
                }
                SettingsText {
                    objectName: "calendar_account"
                    text: row.model.account
                    color: Theme.label_secondary
                    overflow: Text.ElideRight
                    x: title.width
                    y: 2.5
                    height: 15
                    width: Math.max(Math.min(natural_width, row.group_width - title.width), 0)
                }
            }
            Switch {
                objectName: "calendar_switch"
                on: row.model.on
                x: row.width - 10 - 32
                y: 10
                onToggled: (on) => SettingsData.calendar_toggled(row.model.id, on)
            }
        }
    }
}
