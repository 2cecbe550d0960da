// The drawing of the program's icon: a blue tile with a thermometer and the model's initials.
#include "AppIconDrawing.h"

#include <QFont>
#include <QPainter>

// A transmitter-blue tile with a thermometer and the model's initials.
QPixmap DrawAppIcon(int size)
{
    QPixmap image(size, size);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 24.0;
    painter.setBrush(QColor(0x1F, 0x5F, 0xA8));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(unit, unit, 22 * unit, 22 * unit), 4 * unit, 4 * unit);

    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(4.5 * unit, 3.5 * unit, 3 * unit, 12 * unit), 1.5 * unit, 1.5 * unit);
    painter.drawEllipse(QPointF(6 * unit, 17 * unit), 3 * unit, 3 * unit);
    painter.setBrush(QColor(0xE0, 0x3C, 0x31));
    painter.drawEllipse(QPointF(6 * unit, 17 * unit), 2 * unit, 2 * unit);
    painter.drawRect(QRectF(5.4 * unit, 8 * unit, 1.2 * unit, 8 * unit));

    // Named, with its hinting, rather than the platform's defaults, so a
    // drawing made elsewhere (the build machine renders the icons of a cross
    // build) shows the same letters. Light hinting is what Debian's fontconfig
    // gives this font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setBold(true);
    font.setPixelSize(static_cast<int>(7 * unit));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(9.5 * unit, 4 * unit, 13 * unit, 16 * unit), Qt::AlignCenter, "KW");
    return image;
}
