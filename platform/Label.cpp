// Fitting a caption to its text, growing it away from the control it belongs to.
#include "platform/Label.h"

#include <QFontMetrics>

TLabel::TLabel(QWidget* parent) : QLabel(parent) {}

TLabel::TLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

int TLabel::unfittedScopes_ = 0;

TLabel::MadeUnfitted::MadeUnfitted()
{
    ++unfittedScopes_;
}

TLabel::MadeUnfitted::~MadeUnfitted()
{
    --unfittedScopes_;
}

void TLabel::setText(const QString& text)
{
    // Compared before the base class overwrites the old text.
    const bool changed = text != this->text();
    QLabel::setText(text);
    if (unfittedScopes_ == 0)
        FitToText();
    if (changed)
        emit TextChanged();
}

void TLabel::FitToText()
{
    // Frame, margin and indent take room beside the text.
    const int needed = fontMetrics().horizontalAdvance(text()) + width() - contentsRect().width() + 2;
    QRect g = geometry();
    if (needed <= g.width())
        return;
    // QRect's right edge is left + width - 1, hence the + 1: left 100, width 50, needing 70 gives
    // left 80, right still 149.
    if (alignment() & Qt::AlignRight)
        g.setLeft(g.right() - needed + 1);
    else
        g.setWidth(needed);
    setGeometry(g);
}
