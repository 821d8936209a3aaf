import QtQuick
import Kavro.Foundation
import Kavro.Controls

// The list column's top band: the list's icon, title and subtitle, and on
// the right the Edit folder link or the list's action link. Sizes its own
// height from its contents.
Item {
    id: root
    objectName: "list_header"

    property string title
    property string icon
    property string subtitle
    property bool is_folder: false
    property string action
    property string action_icon

    signal edit_folder()
    signal action_clicked()

    readonly property real icon_w: glyph.box_width
    readonly property real icon_h: glyph.box_height
    readonly property real icon_descent: glyph.descent
    readonly property real icon_ascent: icon_h - icon_descent
    readonly property real title_h: title_text.line_box
    readonly property real button_w: edit_label.natural_width
    readonly property real button_h: edit_label.height
    readonly property real text_x: icon_w + 30
    // The action link and its gap: the subtitle is cut before it.
    readonly property real action_w: action_link.item ? action_link.item.width + 8 : 0
    readonly property real title_w: Math.max(0, Math.min(title_text.natural_width,
        width - text_x - 22 - (is_folder ? button_w + 8 : 0)))

    height: is_folder ? Math.max(title_h, Metrics.ceil_px(icon_h, Theme.scale)) + 18
                      : Metrics.ceil_px(Math.max(title_h - 17, icon_descent) + 35, Theme.scale)
    implicitHeight: height

    Icon {
        id: glyph
        objectName: "list_icon"
        name: root.icon
        size: 14
        weight: 600
        x: 22
        width: box_width
        height: box_height
        y: root.is_folder ? Metrics.snap((root.height - 18 - root.icon_h) / 2, Theme.scale) + 18
                          : Metrics.snap(35 - root.icon_ascent, Theme.scale)
    }

    Title {
        id: title_text
        objectName: "list_title"
        text: root.title
        size: 17
        overflow: Text.ElideRight
        x: root.text_x
        y: root.is_folder ? Metrics.snap((root.height - 18 - height) / 2, Theme.scale) + 18 : 18
        width: root.title_w
    }

    Body {
        id: subtitle_text
        objectName: "list_subtitle"
        visible: root.subtitle !== ""
        text: "· " + root.subtitle
        size: 13
        color: Theme.secondary
        overflow: Text.ElideRight
        x: root.text_x + root.title_w + 8
        y: 22
        width: Math.max(0, Math.min(natural_width, root.width - x - 22 - root.action_w))
    }

    Item {
        id: edit_box
        objectName: "edit_folder"
        visible: root.is_folder
        x: root.width - 22 - root.button_w
        y: Metrics.snap((root.height - 18 - root.button_h) / 2, Theme.scale) + 18
        width: root.button_w
        height: root.button_h

        HoverFill {
            inset: 4
            radius: 6
            on: edit_area.containsMouse
        }
        IconLabel {
            id: edit_label
            x: 0
            y: 0
            width: root.button_w
            icon: "slider.horizontal.3"
            text: "Edit folder"
            size: 13
            color: edit_area.pressed ? Theme.accent_pressed : Theme.accent
        }
        MouseArea {
            id: edit_area
            anchors.fill: parent
            enabled: edit_box.visible
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.edit_folder()
        }
    }

    Loader {
        id: action_link
        objectName: "action_link"
        active: root.action !== ""
        x: item ? root.width - 22 - item.width : 0
        y: 22
        sourceComponent: LinkButton {
            text: root.action
            icon: root.action_icon
            size: 13
            onClicked: root.action_clicked()
        }
    }
}
