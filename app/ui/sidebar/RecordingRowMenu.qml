import QtQuick
import QtQuick.Controls
import Kavro.Foundation
import Kavro.Window

// A recording row's context menu, built from RowMenu each time it opens:
// the kind item, "Move to Folder" with the folders, the row's entries, a
// separator and the delete item. A choice goes back through RowMenu.picked.
Item {
    id: root
    objectName: "row_menu"

    property var current: null
    readonly property bool opened: current !== null

    // Opens the menu for the recording at the point (in the parent's space).
    function open_at(id, x, y) {
        if (current) current.close()
        var menu = menu_component.createObject(root.parent, { recording: id })
        var kind = RowMenu.kind(id) || {}
        var del = RowMenu.delete_entry(id) || {}
        var folders = RowMenu.folders(id) || []
        var entries = RowMenu.entries(id) || []
        menu.addItem(item_component.createObject(null, { text: kind.title || "", key: kind.key || "",
                                                         enabled: (kind.key || "") !== "", recording: id }))
        var sub = submenu_component.createObject(null, { title: "Move to Folder" })
        for (var i = 0; i < folders.length; ++i)
            sub.addItem(item_component.createObject(null, { text: folders[i].title, key: folders[i].key, recording: id }))
        menu.addMenu(sub)
        for (var j = 0; j < entries.length; ++j)
            menu.addItem(item_component.createObject(null, { text: entries[j].title, key: entries[j].key, recording: id }))
        menu.addItem(separator_component.createObject(null))
        menu.addItem(item_component.createObject(null, { text: del.title || "", key: del.key || "",
                                                         enabled: (del.key || "") !== "", recording: id }))
        current = menu
        menu.popup(x, y)
    }

    Component {
        id: menu_component
        Menu {
            id: popup_menu
            objectName: "row_menu_popup"
            property string recording
            font.family: Theme.text_font
            font.pixelSize: 14
            onClosed: {
                if (root.current === popup_menu) root.current = null
                popup_menu.destroy()
            }
        }
    }
    Component {
        id: submenu_component
        Menu {
            objectName: "folder_submenu"
            font.family: Theme.text_font
            font.pixelSize: 14
        }
    }
    Component {
        id: item_component
        MenuItem {
            id: entry
            objectName: "row_menu_item"
            property string key
            property string recording
            onTriggered: RowMenu.picked(recording, key)
            // Folder names are data: never read as markup.
            contentItem: Text {
                leftPadding: entry.leftPadding
                rightPadding: entry.arrow ? entry.arrow.width + entry.spacing : 0
                text: entry.text
                textFormat: Text.PlainText
                font: entry.font
                color: entry.enabled ? Theme.ink : Theme.placeholder
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
    Component {
        id: separator_component
        MenuSeparator {}
    }
}
