// The client's windows spell the shared text conversions unqualified.
#pragma once

#include "platform/qt_text.h"

namespace client {

using platform::qtText;
using platform::stdText;

}  // namespace client
