import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// The open entry's editor: its title, the Person/Term choice, the fields,
// "This is me" for people, the two spelling lists, the problem banner and
// Save, Revert and Delete or Cancel. It shows DictionaryData and hands every
// action to one of its callbacks; it keeps nothing of its own.
Item {
    id: root

    readonly property bool person: DictionaryData.kind === EntryKind.Person
    // The column's rows ask for no less than this (the kind choice alone 220);
    // the title is cut to the column, never widens it.
    readonly property real inner_min: Math.max(220, always.min_width, in_context.min_width,
                                               me_host.item ? me_host.item.width : 0,
                                               save.width + 10 + (revert_host.item ? revert_host.item.width : 0))
    readonly property real column_width: Math.max(Math.min(width, 680) - 56, inner_min)

    Flickable {
        id: scroller
        objectName: "scroller"
        x: 0
        y: 0
        width: root.width
        height: root.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: Math.max(root.width, root.inner_min + 56)
        contentHeight: column.height + 56

        Column {
            id: column
            objectName: "column"
            x: 28
            y: 28
            width: root.column_width
            spacing: 18

            PageTitle {
                id: title
                objectName: "title"
                lead: DictionaryData.title_head
                accent: DictionaryData.title_tail
                size: 26
                max_width: root.column_width
            }
            Item {
                objectName: "kind_row"
                width: root.column_width
                height: 24
                Segmented {
                    objectName: "kind"
                    x: 0
                    y: 0
                    width: 220
                    labels: ["Person", "Term"]
                    selected: DictionaryData.kind
                    onPicked: (index) => DictionaryData.set_kind(index)
                }
            }
            EntryField {
                objectName: "name"
                width: root.column_width
                label: root.person ? "Name, as written in conversations" : "Term, as it should be written"
                text: DictionaryData.name
                onChanged: (text) => {
                    DictionaryData.name = text
                    DictionaryData.edit("name", text)
                }
            }
            Loader {
                objectName: "full_name"
                active: root.person
                visible: active
                width: root.column_width
                sourceComponent: EntryField {
                    label: "Full name (optional)"
                    text: DictionaryData.full_name
                    onChanged: (text) => {
                        DictionaryData.full_name = text
                        DictionaryData.edit("full-name", text)
                    }
                }
            }
            EntryField {
                objectName: "notes"
                width: root.column_width
                label: root.person ? "Role (optional, helps Claude name speakers)" : "Meaning (optional)"
                text: DictionaryData.notes
                onChanged: (text) => {
                    DictionaryData.notes = text
                    DictionaryData.edit("notes", text)
                }
            }
            Loader {
                id: me_host
                objectName: "me"
                active: root.person
                visible: active
                sourceComponent: Item {
                    width: me_label.natural_width + 24
                    height: 17
                    // The tint covers the whole row it answers for.
                    HoverFill {
                        objectName: "tint"
                        x: 0
                        y: 0
                        width: parent.width
                        height: 17
                        on: me_area.containsMouse
                    }
                    Item {
                        width: parent.width
                        height: 17
                        opacity: me_area.pressed ? 0.7 : 1
                        CheckBox {
                            objectName: "box"
                            x: 0
                            y: 0.5
                            checked: DictionaryData.me
                        }
                        Body {
                            id: me_label
                            objectName: "label"
                            x: 24
                            y: 0
                            width: natural_width
                            text: "This is me: the one person recognised by voice"
                        }
                    }
                    MouseArea {
                        id: me_area
                        objectName: "area"
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: DictionaryData.toggle_me()
                    }
                }
            }
            Spellings {
                id: always
                objectName: "always"
                width: root.column_width
                title: "Always replace"
                explanation: "Replaced everywhere, in every transcript. Use it when the misheard spelling is not a real word."
                spellings: DictionaryData.heard_as
                onAdded: (text) => DictionaryData.add_spelling("always", text)
                onRemoved: (text) => DictionaryData.remove_spelling("always", text)
            }
            Spellings {
                id: in_context
                objectName: "context"
                width: root.column_width
                title: "Replace when it fits"
                explanation: "Real words that are sometimes this name (Reims for Rails). Claude decides from context, on the next analysis."
                spellings: DictionaryData.heard_as_in_context
                onAdded: (text) => DictionaryData.add_spelling("context", text)
                onRemoved: (text) => DictionaryData.remove_spelling("context", text)
            }
            Loader {
                objectName: "problem"
                active: DictionaryData.problem !== ""
                visible: active
                width: root.column_width
                sourceComponent: Banner {
                    warning: true
                    text: DictionaryData.problem
                }
            }
            Item {
                objectName: "buttons"
                width: root.column_width
                height: 32
                CardButton {
                    id: save
                    objectName: "save"
                    x: 0
                    y: 0
                    text: "Save"
                    accent: true
                    active: DictionaryData.can_save
                    onClicked: DictionaryData.save()
                }
                Loader {
                    id: revert_host
                    objectName: "revert"
                    active: DictionaryData.changed && !DictionaryData.is_new
                    x: save.width + 10
                    y: 0
                    sourceComponent: CardButton {
                        text: "Revert"
                        onClicked: DictionaryData.revert()
                    }
                }
                Loader {
                    objectName: "delete"
                    active: !DictionaryData.is_new
                    x: parent.width - (item ? item.width : 0)
                    y: 8
                    sourceComponent: LinkButton {
                        text: root.person ? "Delete person" : "Delete term"
                        color: Theme.ink
                        onClicked: DictionaryData.delete_entry()
                    }
                }
                Loader {
                    objectName: "cancel"
                    active: DictionaryData.is_new
                    x: parent.width - (item ? item.width : 0)
                    y: 8
                    sourceComponent: LinkButton {
                        text: "Cancel"
                        color: Theme.secondary
                        onClicked: DictionaryData.cancel()
                    }
                }
            }
        }
    }
}
