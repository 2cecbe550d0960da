// The Pause and Clear row under each of the bench's running views, counting what was held back while paused.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace bench {

// The row under a running view: Pause, how many entries were held back while
// paused, and Clear. The view decides what pausing and clearing mean.
class PauseBar : public QWidget {
    Q_OBJECT
public:
    explicit PauseBar(const QString& entries, QWidget* parent = nullptr);

    bool Paused() const;
    void SetPaused(bool paused);
    // Counts one entry that arrived while paused.
    void HoldBack();

    QCheckBox* PauseBox() const { return pause_; }
    QPushButton* ClearButton() const { return clear_; }
    int HeldBack() const { return heldBack_; }

signals:
    void PausedChanged(bool paused);
    void ClearClicked();

private:
    void ShowHeldBack();

    QString entries_;
    QCheckBox* pause_ = nullptr;
    QLabel* heldBackLabel_ = nullptr;
    QPushButton* clear_ = nullptr;
    int heldBack_ = 0;
};

}  // namespace bench
