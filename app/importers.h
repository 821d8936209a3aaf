// The import runs' state: one thread at most per source, the last outcome of
// each, and when the next automatic pass is due. See app/imports.h.
#pragma once

#include "app/imports.h"
