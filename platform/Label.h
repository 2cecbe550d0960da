// A caption that grows with its text away from its control, so it never covers or leaves the control it names.
#pragma once

#include <QLabel>

// A caption that grows with its text, whenever the text changes: the edge
// that faces its control stays where it is (the right edge of a right-aligned
// label, the left edge of any other) and the label grows away from it, so it
// never covers or leaves its control. It never shrinks below the width it
// was given, so an emptied caption keeps its place.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);
    explicit TLabel(const QString& text, QWidget* parent = nullptr);

    // Hides QLabel::setText, so that every change made through a TLabel fits
    // the label to its new text.
    void setText(const QString& text);

    // Grows the label to its text in the current font (after a font change).
    void FitToText();

    // While one lives, labels take new texts without growing: a window being
    // made fits its labels once, in the font it has chosen by then, whatever
    // font it was made in.
    class MadeUnfitted {
    public:
        MadeUnfitted();
        ~MadeUnfitted();
        MadeUnfitted(const MadeUnfitted&) = delete;
        MadeUnfitted& operator=(const MadeUnfitted&) = delete;
    };

signals:
    // After a new text: what names a control by this caption follows it.
    void TextChanged();

private:
    static int unfittedScopes_;
};
