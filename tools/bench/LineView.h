// Every frame on the simulated cable, both ways, time-stamped and decoded into words, newest at the bottom.
#pragma once

#include "tools/bench/FrameDecoder.h"
#include "tools/simulator/FrameLog.h"

#include <QWidget>

class QTableWidget;

namespace bench {

class PauseBar;

// Every frame on the simulated transmitter's cable, both directions,
// time-stamped and decoded into words, newest at the bottom. It is fed the
// records of the transmitter's own frame log and never reads the port itself.
// While paused it keeps decoding (so a reply after the pause is still named)
// but adds no rows.
class LineView : public QWidget {
    Q_OBJECT
public:
    explicit LineView(QWidget* parent = nullptr);

    void Show(const sim::FrameRecord& record);
    void Clear();

    QTableWidget* Table() const { return table_; }
    PauseBar* Controls() const { return controls_; }
    // The text of one cell, for a reader of the view.
    QString Cell(int row, int column) const;

    // Rows beyond this many go, oldest first, so a bench left running for
    // days keeps a bounded memory.
    static constexpr int MaxRows = 5000;

    enum Column { TimeColumn, FromColumn, BytesColumn, MeaningColumn, ColumnCount };

private:
    void AddRow(const sim::FrameRecord& record, const QString& meaning);

    FrameDecoder decoder_;
    QTableWidget* table_ = nullptr;
    PauseBar* controls_ = nullptr;
};

}  // namespace bench
