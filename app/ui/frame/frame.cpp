/*
 * Imports the frame's QML plugin; calling the empty link() keeps this object file in a static
 * link.
 */
#include "app/ui/frame/frame.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Kavro_FramePlugin)

namespace frame {

void link() {}

}  // namespace frame
