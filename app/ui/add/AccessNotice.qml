import QtQuick
import Kavro.Foundation
import Kavro.Controls
import Kavro.Window

// Why the memos could not be listed: a warning banner as
// wide as the column, as tall as its text needs.
Item {
    id: root

    property int access: MemosAccess.Missing

    implicitHeight: banner.height
    height: banner.height

    Banner {
        id: banner
        objectName: "banner"
        x: 0
        y: 0
        width: root.width
        warning: true
        text: root.access === MemosAccess.Unreadable
              ? "kavro can't read the Sound Recorder folder " + AddData.memos_folder + ". Check that kavro may read that folder."
              : "There is no Sound Recorder folder on this computer yet: kavro looks for memos in " + AddData.memos_folder + "."
    }
}
