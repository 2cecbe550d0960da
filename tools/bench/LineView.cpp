// The rows of the bench's line view: time, sender, bytes and meaning of each frame, with noise and lost replies marked and the oldest rows dropped.
#include "tools/bench/LineView.h"

#include "tools/bench/PauseBar.h"

#include <QDateTime>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <chrono>

namespace bench {

namespace {

// The wall-clock time of a record, whose instant the log keeps on the
// monotonic clock.
QString TimeText(std::chrono::steady_clock::time_point at)
{
    // The two clocks share no origin, so the record's age is measured on the monotonic one and
    // taken off the present wall-clock time: a record 250 ms old shows the time 250 ms ago.
    const auto age = std::chrono::steady_clock::now() - at;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(age).count();
    return QDateTime::currentDateTime().addMSecs(-ms).toString("HH:mm:ss.zzz");
}

QString FromText(const sim::FrameRecord& record)
{
    // Directions are seen from the transmitter, so what it received came from the programmer.
    if (record.direction == sim::Direction::Received)
        return "programmer";
    return record.delivered ? "transmitter" : "transmitter (lost)";
}

int TextWidth(const QWidget* widget, const QString& text)
{
    return widget->fontMetrics().horizontalAdvance(text) + 12;
}

}  // namespace

LineView::LineView(QWidget* parent) : QWidget(parent)
{
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setHorizontalHeaderLabels({"Time", "From", "Bytes", "Meaning"});
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Widths are measured from sample texts in the table's own font; a frame longer than the eight
    // sample bytes needs a wider column to show whole.
    table_->setColumnWidth(TimeColumn, TextWidth(table_, "00:00:00.000"));
    table_->setColumnWidth(FromColumn, TextWidth(table_, "transmitter (lost)"));
    table_->setColumnWidth(BytesColumn, TextWidth(table_, "62 07 1A 00 00 A0 42 65"));

    controls_ = new PauseBar("frames", this);
    // The bar resets its own held-back count before it emits this, so only the rows are left to
    // clear.
    connect(controls_, &PauseBar::ClearClicked, this, &LineView::Clear);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_, 1);
    layout->addWidget(controls_);
}

// Noise bypasses the decoder and so leaves the remembered read request alone; the reply that
// follows is still named.
void LineView::Show(const sim::FrameRecord& record)
{
    const Sender from =
        record.direction == sim::Direction::Received ? Sender::Programmer : Sender::Transmitter;
    // Noise goes out before a reply on purpose; it is no frame to decode.
    const QString meaning = record.kind == sim::RecordKind::Noise
                                ? QStringLiteral("noise")
                                : QString::fromStdString(decoder_.Describe(from, record.bytes));
    // This test has to stay below the decoding, or a read request arriving during a pause would be
    // missed.
    if (controls_->Paused()) {
        controls_->HoldBack();
        return;
    }
    AddRow(record, meaning);
}

void LineView::AddRow(const sim::FrameRecord& record, const QString& meaning)
{
    // Each call adds one row, so dropping one first is enough to hold the limit. The new row's
    // index must be taken after the removal, which shifts the others up.
    if (table_->rowCount() >= MaxRows)
        table_->removeRow(0);
    const int row = table_->rowCount();
    table_->insertRow(row);
    // The order of the texts must follow the Column enumeration, as the loop uses one index for
    // both.
    const QString texts[ColumnCount] = {TimeText(record.at), FromText(record),
                                        QString::fromStdString(record.Hex()), meaning};
    // The table takes ownership of each item and deletes it with its row.
    for (int column = 0; column < ColumnCount; ++column)
        table_->setItem(row, column, new QTableWidgetItem(texts[column]));
    table_->scrollToBottom();
}

void LineView::Clear()
{
    // Removes the rows but keeps the headers and the decoder's state, so a reply to a read already
    // cleared away is still named.
    table_->setRowCount(0);
}

QString LineView::Cell(int row, int column) const
{
    // The table gives null for a cell outside its range, which becomes an empty string here.
    const QTableWidgetItem* item = table_->item(row, column);
    return item ? item->text() : QString();
}

}  // namespace bench
