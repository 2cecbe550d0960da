#pragma once

#include <QIcon>
#include <QPixmap>

// The program's icon, drawn at 192, 144, 96 and 72 pixels square.
QIcon AppIcon();

// The same drawing at any size, for the icon files the desktop uses.
QPixmap AppIconImage(int size);
