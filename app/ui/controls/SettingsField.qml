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

    function take_focus() {
        input.forceActiveFocus()
        root.accepted()
    }

    onFocus_on_openChanged: if (focus_on_open) take_focus()
    Component.onCompleted: if (focus_on_open) take_focus()

    Rectangle {
        x: 0
        y: 0
        width: root.width
        height: 22
        color: "#ffffff"
        border.width: 0.5
        border.color: "#33000000"
        radius: 5
    }
    Loader {
        active: input.text === ""
        x: 6
        y: Metrics.snap(3.5, Theme.scale)
        sourceComponent: SettingsText {
            objectName: "placeholder"
            text: root.placeholder
            color: "#40000000"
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
        selectByMouse: true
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
        Accessible.passwordEdit: root.password
    }
}
