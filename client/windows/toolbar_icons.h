// The pictures of the main window's toolbar, drawn at run time so that the
// program ships no icon files.
#pragma once

#include <QIcon>

#include "client/logic/modes.h"

namespace client {

QIcon toolbarIcon(ToolbarAction action);

}  // namespace client
