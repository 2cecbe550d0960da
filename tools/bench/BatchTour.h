// The technician's batch played on the bench by itself (--show-batch): read, keep the settings, program, then read the other transmitter with its differences marked.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

namespace bench {

class Bench;

// The technician's batch played on the bench, for its picture and for a
// first look: once the transmitter is read, "Keep these settings for the next
// transmitter" goes on, the high threshold becomes 85 °F and supervision 10
// minutes, "Update Transmitter" programs the transmitter; then the other
// transmitter is put on the cable and read with the settings kept and their
// differences marked. The tour stops there, before the second update, which
// is the operator's. Each step waits for the status line the one before it
// leads to.
class BatchTour : public QObject {
    Q_OBJECT
public:
    explicit BatchTour(Bench& bench);

    bool Finished() const { return step_ >= steps_.size(); }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void Poll();

    Bench& bench_;
    std::vector<Step> steps_;
    std::size_t step_ = 0;
    QTimer poll_;
};

}  // namespace bench
