// The marks of what "Update Transmitter" would write: beside each setting that differs from what the transmitter holds, saying what it holds.
#pragma once

#include <QObject>
#include <QString>

#include <array>

class QLabel;
class QWidget;
class TProgrammerForm;
enum class HeldSetting;

// What "Update Transmitter" would write: once a transmitter has been read
// completely, each setting of the window that differs from what the
// transmitter holds (by its last read or read-back) carries a mark beside its
// control, a symbol rather than a colour, whose tooltip and accessible
// description say what the transmitter holds in the unit shown. The marks go
// when the values agree and while no transmitter is read completely. They sit
// in the room beside the controls and move none of them.
class TSettingMarks : public QObject {
    Q_OBJECT
public:
    enum Setting { Source, HighThreshold, LowThreshold, Supervision, Measurement, SettingCount };

    explicit TSettingMarks(TProgrammerForm& form);

    // The symbol every mark shows.
    static QString Symbol();

    // Puts each mark beside its control; after the window is scaled.
    void Place();
    // Shows or hides each mark for what the window and the transmitter hold now.
    void Refresh();
    // After the operator's change has been taken in by its handler.
    void RefreshSoon();

    QLabel* Mark(Setting setting) const { return marks_[setting]; }
    // What the transmitter holds, as the mark's tooltip says it; empty while
    // the setting agrees or no transmitter is read completely.
    QString Difference(Setting setting) const;

private:
    bool Held(HeldSetting setting) const;
    QString SourceDifference() const;
    QString ThresholdDifference(Setting setting) const;
    QString IntervalDifference(Setting setting) const;
    void PlaceBeside(QLabel* mark, int right, int centreY) const;

    TProgrammerForm& form_;
    std::array<QLabel*, SettingCount> marks_{};
    bool refreshPending_ = false;
};
