import QtQuick
import QtQuick.Layouts
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The card that walks the user through connecting Claude: the stage's title
// with a check mark or a spinner, its explanation, the last problem, and up
// to two buttons that send their labels to ClaudeData.action. The host gives
// the width; the card's implicit height is what it needs at that width.
Item {
    id: root

    readonly property real inner: width - 36
    readonly property bool with_check: ClaudeData.connected
    readonly property bool with_spinner: ClaudeData.busy
    readonly property bool with_banner: ClaudeData.problem !== ""
    readonly property bool with_primary: ClaudeData.primary_label !== ""
    readonly property bool with_link: ClaudeData.secondary_label !== ""
    readonly property bool with_buttons: with_primary || with_link

    readonly property real title_x: (with_check ? 18 + 8 : 0) + (with_spinner ? 20 + 8 : 0)
    readonly property real head_height: Math.max(with_check ? 18 : 0, with_spinner ? 20 : 0, title.height)
    readonly property real detail_y: 18 + head_height + 10
    readonly property real banner_y: detail_y + detail.height + 10
    readonly property real buttons_y: banner_y + (with_banner && banner.item ? banner.item.height + 10 : 0)
    readonly property real primary_width: with_primary && primary.item ? primary.item.width : 0
    readonly property real link_width: with_link && link.item ? link.item.width : 0
    readonly property real link_height: with_link && link.item ? link.item.height : 0
    readonly property real buttons_height: Math.max(with_primary ? 32 : 0, link_height)
    readonly property real needed_height: (with_buttons ? buttons_y + buttons_height : banner_y - 10) + 18

    readonly property real head_minimum: (with_check ? 18 + 8 : 0) + (with_spinner ? 20 + 8 : 0) + title.natural_width
    readonly property real buttons_minimum: primary_width + (with_primary && with_link ? 16 : 0)
        + link_width

    implicitHeight: needed_height
    Layout.minimumWidth: Math.max(head_minimum, buttons_minimum) + 36
    Layout.minimumHeight: needed_height

    Rectangle {
        objectName: "background"
        x: 0
        y: 0
        width: root.width
        height: root.height
        color: Theme.card
        border.color: Theme.border
        border.width: 1
        radius: Theme.radius_small
    }

    Loader {
        objectName: "check"
        active: root.with_check
        x: 18
        y: 18 + Math.max(root.head_height - 18, 0) / 2
        width: 18
        height: 18
        sourceComponent: Item {
            Icon {
                name: "checkmark.circle.fill"
                size: 15
                x: (18 - box_width) / 2
                y: (18 - box_height) / 2
            }
        }
    }
    Loader {
        objectName: "spinner"
        active: root.with_spinner
        x: 18 + (root.with_check ? 18 + 8 : 0)
        y: 18 + Math.max(root.head_height - 20, 0) / 2
        width: 20
        height: 20
        sourceComponent: Spinner { }
    }
    Title {
        id: title
        objectName: "title"
        x: 18 + root.title_x
        y: 18
        width: Math.max(root.inner - root.title_x, natural_width)
        text: ClaudeData.title
        size: 15
    }
    Paragraph {
        id: detail
        objectName: "detail"
        x: 18
        y: root.detail_y
        width: root.inner
        text: ClaudeData.detail
        color: Theme.secondary
    }
    Loader {
        id: banner
        objectName: "banner"
        active: root.with_banner
        x: 18
        y: root.banner_y
        width: root.inner
        sourceComponent: Banner {
            warning: true
            text: ClaudeData.problem
        }
    }
    Loader {
        id: primary
        objectName: "primary"
        active: root.with_primary
        x: 18
        y: root.buttons_y
        sourceComponent: PillButton {
            primary: true
            label: ClaudeData.primary_label
            onClicked: ClaudeData.action(ClaudeData.primary_label)
        }
    }
    Loader {
        id: link
        objectName: "link"
        active: root.with_link
        x: 18 + (root.with_primary ? root.primary_width + 16 : 0)
        y: root.buttons_y + Math.max(root.buttons_height - root.link_height, 0) / 2
        sourceComponent: LinkButton {
            text: ClaudeData.secondary_label
            onClicked: ClaudeData.action(ClaudeData.secondary_label)
        }
    }
}
