// The programmer's own trace, line by line as it writes it, shown on the bench beside the line view.
#pragma once

#include <QWidget>

#include <string>

class QPlainTextEdit;

namespace bench {

class PauseBar;

// The programmer's own trace, line by line as the program writes it, newest
// at the bottom, beside the line view.
class TraceView : public QWidget {
    Q_OBJECT
public:
    explicit TraceView(QWidget* parent = nullptr);

    void Append(const std::string& line);
    QString Text() const;

    PauseBar* Controls() const { return controls_; }

    // Lines beyond this many go, oldest first.
    static constexpr int MaxLines = 5000;

private:
    QPlainTextEdit* text_ = nullptr;
    PauseBar* controls_ = nullptr;
};

}  // namespace bench
