// The program's icon drawn at any size: the one drawing behind the window's icon, the desktop icons and the Windows icon.
#pragma once

#include <QPixmap>

// The program's icon drawn at any size: the one drawing behind the window's
// icon, the desktop theme's icon files and the Windows icon, all rendered at
// build time by kw3608-render-icon.
QPixmap DrawAppIcon(int size);
