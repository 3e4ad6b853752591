// The bank editor's windows spell the shared text conversions unqualified.
#pragma once

#include "platform/qt_text.h"

namespace bankedit {

using platform::qtText;
using platform::stdText;

}  // namespace bankedit
