#pragma once

#include <QIcon>

// The program's icon, drawn at 192, 144, 96 and 72 pixels square.
QIcon AppIcon();
