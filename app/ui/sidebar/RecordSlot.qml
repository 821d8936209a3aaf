import QtQuick
import Kavro.Window
import Kavro.Calls

// The bottom place of the sidebar that holds the Record button while no
// call is recorded and the live panel while one is.
Item {
    id: root

    // The sidebar's width.
    property real sidebar_width: 0

    height: 12 + (Calls.active ? live_panel.height : record_button.height)

    Loader {
        id: record_button
        objectName: "record_button"
        active: !Calls.active
        visible: active
        x: 4
        y: 12
        width: root.sidebar_width - 28
        sourceComponent: RecordButton {}
    }
    Loader {
        id: live_panel
        objectName: "live_panel"
        active: Calls.active
        visible: active
        x: 4
        y: 12
        width: root.sidebar_width - 28
        // By URL: a window that records no call loads none of the panel's files.
        source: "qrc:/Kavro/Calls/LivePanel.qml"
    }
}
