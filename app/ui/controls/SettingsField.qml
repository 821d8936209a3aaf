import QtQuick
import Kavro.Foundation

// The settings window's text field: a white box 22 px high with the text in
// the system font. Return reports `edited`. A password field masks its text,
// refuses copy and cut, and gives assistive technology no value. Setting
// `focus_on_open` takes the keyboard focus and then reports `accepted`.
Item {
    id: root

    property alias text: input.text
    property string placeholder
    property bool password: false
    property bool focus_on_open: false

    signal edited(string text)
    signal accepted()

    readonly property alias input: input

    height: 22
    implicitHeight: 22

    // Reported on the next turn, so a parent that clears its request in
    // answer does not change the flag while its change is delivered.
    function take_focus() {
        input.forceActiveFocus()
        Qt.callLater(root.accepted)
    }

    onFocus_on_openChanged: if (focus_on_open) take_focus()
    Component.onCompleted: if (focus_on_open) take_focus()

    Rectangle {
        x: 0
        y: 0
        width: root.width
        height: 22
        color: Theme.control
        border.width: 0.5
        border.color: Theme.field_border
        radius: 5
    }
    Loader {
        active: input.text === ""
        x: 6
        y: Metrics.snap(3.5, Theme.scale)
        sourceComponent: SettingsText {
            objectName: "placeholder"
            text: root.placeholder
            color: Theme.label_tertiary
            overflow: Text.ElideRight
            width: root.width - 12
            height: 15
        }
    }
    TextInput {
        id: input
        x: 6
        y: 0
        width: root.width - 12
        height: 22
        font.family: "system-ui"
        font.pixelSize: 13
        font.weight: Theme.regular
        font.letterSpacing: 0
        color: Theme.label
        verticalAlignment: TextInput.AlignVCenter
        echoMode: root.password ? TextInput.Password : TextInput.Normal
        passwordCharacter: "\u2022"
        selectByMouse: true
        activeFocusOnTab: true
        clip: true
        cursorDelegate: Rectangle {
            width: 1
            color: input.color
            visible: input.cursorVisible
        }
        onAccepted: root.edited(text)
        Keys.onPressed: (event) => {
            if (root.password && (event.matches(StandardKey.Copy) || event.matches(StandardKey.Cut)))
                event.accepted = true
        }
        Accessible.role: Accessible.EditableText
        Accessible.editable: true
        // The toolkit would read a masked input's real text out to
        // assistive technology: a password input is hidden from it and
        // the item below stands in for it, without a value.
        Accessible.ignored: root.password
    }
    Loader {
        active: root.password
        x: 6
        y: 0
        sourceComponent: Item {
            objectName: "password_access"
            width: root.width - 12
            height: 22
            Accessible.role: Accessible.EditableText
            Accessible.name: root.placeholder
            Accessible.editable: true
            Accessible.passwordEdit: true
            Accessible.focusable: true
            Accessible.focused: input.activeFocus
        }
    }
}
