// The small pictures beside the rows of the sign-in and password windows,
// drawn here so that the console ships no image files.
#pragma once

#include <QIcon>

namespace console {

QIcon userIcon();
QIcon keyIcon();

}  // namespace console
