// The program's icon, taken ready-made from its resources so start-up neither draws text nor decodes images.
#pragma once

#include <QIcon>

// The program's icon: the drawing rendered at build time into the program's
// resources as bare pixels, one image a size, so start-up neither draws text
// (which would load the fonts first) nor decodes images.
QIcon AppIcon();
