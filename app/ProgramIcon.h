#pragma once
// The program's icon, the one its desktop entry shows, at every size it is drawn in.

#include <QIcon>

QIcon ProgramIcon();
