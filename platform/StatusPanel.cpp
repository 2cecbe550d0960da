// Laying out a status message: wrapped, then in smaller fonts down to a readable floor, and cut with an ellipsis only when nothing else fits.
#include "platform/StatusPanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace {

// Breaks text into lines no wider than width, at word boundaries where it can.
QStringList WrapLines(const QString& text, const QFont& font, int width)
{
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

}  // namespace

TStatusPanel::TStatusPanel(QWidget* parent) : QLabel(parent) {}

bool TStatusPanel::ShowsWholeText() const
{
    return LayOut().Whole;
}

// Tries the panel's own font first, then smaller ones down to the floor; the
// first that holds every line wins. Failing that, the floor's lines are cut
// to the height and the last one shown ends with an ellipsis.
TStatusPanel::Layout TStatusPanel::LayOut() const
{
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    Layout result;
    result.Font = font();
    const int ownPixels = std::max(SmallestFontPixels, QFontInfo(font()).pixelSize());
    for (int pixels = ownPixels; pixels >= SmallestFontPixels; --pixels) {
        result.Font.setPixelSize(pixels);
        const QFontMetrics metrics(result.Font);
        result.Lines = WrapLines(text(), result.Font, room.width());
        const int fitting = std::max(1, room.height() / metrics.lineSpacing());
        if (result.Lines.size() <= fitting) {
            result.Whole = true;
            return result;
        }
        if (pixels == SmallestFontPixels) {
            QString rest = result.Lines.mid(fitting - 1).join(' ');
            result.Lines = result.Lines.mid(0, fitting - 1);
            result.Lines << metrics.elidedText(rest, Qt::ElideRight, room.width());
            result.Whole = false;
        }
    }
    return result;
}

bool TStatusPanel::event(QEvent* event)
{
    // A cut message is read whole by hovering over it.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (!ShowsWholeText()) {
            QToolTip::showText(help->globalPos(), text(), this);
            return true;
        }
    }
    return QLabel::event(event);
}

void TStatusPanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    drawFrame(&painter);
    const Layout layout = LayOut();
    painter.setFont(layout.Font);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int lineHeight = QFontMetrics(layout.Font).lineSpacing();
    const int blockHeight = lineHeight * static_cast<int>(layout.Lines.size());
    int top = room.top() + std::max(0, (room.height() - blockHeight) / 2);
    for (const QString& line : layout.Lines) {
        painter.drawText(QRect(room.left(), top, room.width(), lineHeight), alignment() & Qt::AlignHorizontal_Mask, line);
        top += lineHeight;
    }
}
