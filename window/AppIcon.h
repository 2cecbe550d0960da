#pragma once

#include <QIcon>

// The program's icon: the drawing rendered at build time into the program's
// resources, one image a size, so start-up reads images instead of drawing
// text (which would load the fonts first).
QIcon AppIcon();
