import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// One fact of the note header on a 16 px line: a symbol, the text and, when
// the fact has a pop-up, a chevron; an accent fact shows its text alone. A
// click (or a request naming its key in Note.open_menu) opens its menu or,
// for the calendar fact, the calendar pop-over.
Item {
    id: root

    // A row of Note.facts: key, icon, text, enabled (acts now), clickable
    // (has a pop-up), aside (accent style) and menu (MenuEntry rows).
    property var fact: ({})
    // The NoteHeader, which shows the pop-overs and closes the one before.
    property var header: null

    // The menu this chip has open, null when none.
    property var menu_shown: null
    // The menu's markup, loaded by URL on the first opening: a start loads
    // no pop-up markup.
    property Component menu: null

    readonly property string key: fact && fact.key ? fact.key : ""
    readonly property bool accent: !!(fact && fact.aside)
    readonly property bool has_popup: !!(fact && fact.clickable)
    readonly property bool acts: !!(fact && fact.enabled)
    // Natural sizes, also of the parts that are not drawn.
    readonly property real icon_width: glyph.box_width
    readonly property real text_width: label.natural_width
    readonly property real chevron_width: chevron.box_width
    readonly property real chip_width: accent ? accent_label.natural_width
                                              : icon_width + 5 + text_width + (has_popup ? 5 + chevron_width : 0)

    implicitWidth: chip_width
    implicitHeight: 16
    width: chip_width
    height: 16

    function open() {
        if (!acts)
            return
        if (key === "calendar") {
            Note.calendar_opened()
            if (header)
                header.show_popover(header.calendar_popover, root,
                                    Metrics.snap(root.width / 2, Theme.scale) - 180, 18)
            return
        }
        close_menu()
        // A menu with no entries (the folder menu of a library with no folder) opens nothing.
        if (!fact.menu || fact.menu.length === 0)
            return
        if (!menu)
            menu = Qt.createComponent("qrc:/Kavro/Note/FactMenu.qml")
        var m = menu.createObject(root, { chip: root })
        menu_shown = m
        if (header)
            header.take_over(m)
        m.open()
    }

    function close_menu() {
        if (!menu_shown)
            return
        var m = menu_shown
        menu_shown = null
        m.close()
    }

    // A request naming this chip: emptied first, so the next one reopens.
    function take_request() {
        if (Note.open_menu === "" || Note.open_menu !== key)
            return
        Note.open_menu = ""
        open()
    }

    Connections {
        target: Note
        function onOpen_menu_changed() { root.take_request() }
    }
    // A fact that can no longer be acted on keeps no menu open.
    onActsChanged: {
        if (!acts)
            close_menu()
    }
    Component.onCompleted: take_request()

    Loader {
        active: root.has_popup
        x: 0
        y: 0
        width: root.width
        height: 16
        sourceComponent: HoverFill {
            objectName: "tint"
            on: area.containsMouse && root.acts
        }
    }

    Body {
        id: accent_label
        objectName: "accent_text"
        visible: root.accent
        text: root.fact && root.fact.text ? root.fact.text : ""
        color: Theme.accent
        weight: 600
        size: 13
        x: 0
        y: 0
        width: natural_width
    }

    Icon {
        id: glyph
        objectName: "icon"
        visible: !root.accent
        name: root.fact && root.fact.icon ? root.fact.icon : ""
        size: 11
        color: Theme.secondary
        x: 0
        y: Metrics.snap((16 - box_height) / 2, Theme.scale)
        width: box_width
        height: box_height
    }

    Body {
        id: label
        objectName: "text"
        visible: !root.accent
        text: root.fact && root.fact.text ? root.fact.text : ""
        color: Theme.secondary
        size: 13
        x: root.icon_width + 5
        y: 0
        width: natural_width
    }

    Icon {
        id: chevron
        objectName: "chevron"
        visible: root.has_popup
        name: "chevron.down"
        size: 8
        weight: 700
        color: Theme.secondary
        x: root.icon_width + 5 + root.text_width + 5
        y: Metrics.snap((16 - box_height) / 2, Theme.scale)
        width: box_width
        height: box_height
    }

    MouseArea {
        id: area
        objectName: "area"
        x: 0
        y: 0
        width: root.width
        height: 16
        enabled: root.has_popup
        hoverEnabled: true
        cursorShape: root.acts ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.open()
    }
}
