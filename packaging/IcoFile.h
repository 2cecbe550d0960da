// A Windows icon file (.ico) made from PNG images, for the Windows icon built at build time.
#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

// A Windows icon file (.ico) holding the images, each stored as PNG, which
// Windows reads at every size since Vista. Each image must be square, 1 to
// 256 pixels a side.
QByteArray IcoFile(const std::vector<QImage>& images);
