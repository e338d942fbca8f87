#pragma once
// Fills the system-colour scheme (platform Colors.h) from a Qt palette, so that values
// such as clWindow and clWindowText resolve to the desktop's colours in the GUI while
// the Qt-free code keeps its built-in light scheme.

class QPalette;

// Overwrites the scheme's entries that a palette role corresponds to; the others keep
// their values.
void SyncSystemColors(const QPalette &Palette);
