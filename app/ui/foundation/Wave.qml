import QtQuick
import QtQuick.Shapes
import Kavro.Foundation

// The accent wave under a title: eight quadratic segments across `span`,
// rising first, `amplitude` away from the centre line `mid`, drawn `inset`
// in from the box's edges.
Item {
    id: root

    property real span: 0
    property real mid: 6
    property real amplitude: 4.4
    property real inset: 0

    readonly property real q: span / 8

    Shape {
        x: root.inset
        y: root.inset
        antialiasing: true
        ShapePath {
            strokeColor: Theme.accent
            strokeWidth: 2.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 4
            startX: 0
            startY: root.mid
            PathQuad { x: 1 * root.q; y: root.mid; controlX: 0.5 * root.q; controlY: root.mid - root.amplitude }
            PathQuad { x: 2 * root.q; y: root.mid; controlX: 1.5 * root.q; controlY: root.mid + root.amplitude }
            PathQuad { x: 3 * root.q; y: root.mid; controlX: 2.5 * root.q; controlY: root.mid - root.amplitude }
            PathQuad { x: 4 * root.q; y: root.mid; controlX: 3.5 * root.q; controlY: root.mid + root.amplitude }
            PathQuad { x: 5 * root.q; y: root.mid; controlX: 4.5 * root.q; controlY: root.mid - root.amplitude }
            PathQuad { x: 6 * root.q; y: root.mid; controlX: 5.5 * root.q; controlY: root.mid + root.amplitude }
            PathQuad { x: 7 * root.q; y: root.mid; controlX: 6.5 * root.q; controlY: root.mid - root.amplitude }
            PathQuad { x: 8 * root.q; y: root.mid; controlX: 7.5 * root.q; controlY: root.mid + root.amplitude }
        }
    }
}
