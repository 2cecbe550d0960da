// A status-bar panel that shows its whole message whenever it can, wrapping and shrinking it before it cuts it.
#pragma once

#include <QLabel>

// A status-bar panel that shows its whole message whenever it can. A message
// wider than the panel wraps onto as many lines as the panel's height holds,
// in a smaller font if that is what it takes (never below a readable floor);
// only a message that still does not fit is cut, visibly, with an ellipsis.
// The whole message is always the panel's tooltip when it is cut, and text()
// always returns it unchanged.
class TStatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit TStatusPanel(QWidget* parent = nullptr);

    // Whether the current text is shown whole at the panel's present size.
    bool ShowsWholeText() const;

    // The smallest font, in pixels, a long message may be shown in.
    static constexpr int SmallestFontPixels = 8;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout {
        QFont Font;
        QStringList Lines;
        bool Whole = true;
    };
    Layout LayOut() const;
};
