// The bench's trace view: lines appended at the bottom, held back while paused, the oldest dropped.
#include "tools/bench/TraceView.h"

#include "tools/bench/PauseBar.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace bench {

TraceView::TraceView(QWidget* parent) : QWidget(parent)
{
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // With 5000 lines in place, the next one pushes out the first.
    text_->setMaximumBlockCount(MaxLines);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    controls_ = new PauseBar("lines", this);
    connect(controls_, &PauseBar::ClearClicked, text_, &QPlainTextEdit::clear);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_, 1);
    layout->addWidget(controls_);
}

void TraceView::Append(const std::string& line)
{
    if (controls_->Paused()) {
        controls_->HoldBack();
        return;
    }
    // appendPlainText keeps the view at the bottom when it was there.
    text_->appendPlainText(QString::fromStdString(line));
}

QString TraceView::Text() const
{
    return text_->toPlainText();
}

}  // namespace bench
