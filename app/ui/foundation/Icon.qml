import QtQuick
import Kavro.Foundation

// A symbol picture from the Icons global, tinted and centred in its box on
// whole physical pixels. Parents put it on a text baseline with baseline_y.
Item {
    id: root

    property string name
    property real size: 13
    property int weight: 400
    property color color: Theme.ink

    readonly property real box_width: Icons.square_boxes ? 1.25 * size : picture.pixel_width / Theme.scale
    readonly property real box_height: Icons.square_boxes ? 1.25 * size : picture.pixel_height / Theme.scale
    readonly property real descent: Icons.revision >= 0 ? Icons.descent(name, size, weight, Theme.scale) : 0
    // Distance from the top of the picture's box to the symbol's baseline
    // ("baseline" itself is the item's anchor line).
    readonly property real baseline_y: box_height - descent

    implicitWidth: box_width
    implicitHeight: box_height

    SymbolPicture {
        id: picture
        image: Icons.revision >= 0 ? Icons.symbol(root.name, root.size, root.weight, Theme.scale) : undefined
        color: root.color
        width: root.box_width
        height: root.box_height
        x: Metrics.snap((root.width - width) * 0.5, Theme.scale)
        y: Metrics.snap((root.height - height) * 0.5, Theme.scale)
    }
}
