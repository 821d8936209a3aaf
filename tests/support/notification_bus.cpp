// The bus stand-ins are in the header; this file gives its Q_OBJECT class
// a place for the meta-object code.
#include "tests/support/notification_bus.h"
