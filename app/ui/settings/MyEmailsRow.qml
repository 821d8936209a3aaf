import QtQuick
import QtQuick.Layouts
import Kavro.Foundation
import Kavro.Window

// The user's own e-mail addresses: the stored list until the user types,
// sent with Return only.
Item {
    id: root

    implicitHeight: 40

    RowTitle {
        id: title
        objectName: "emails_title"
        text: "My e-mail addresses"
        x: 10
        y: 9
        height: 22
        width: Layout.preferredWidth
    }
    FollowingField {
        objectName: "emails"
        source_text: SettingsData.my_emails
        placeholder: "you@example.com, \u2026"
        x: 10 + title.width + 12
        y: 9
        width: Math.max(root.width - 10 - x, 0)
        onEdited: (text) => SettingsData.my_emails_edited(text)
    }
}
