// An append-only CSV file that never loses a row, whatever the disk does: rows that cannot be written wait and go out with the next.
#pragma once

#include <QString>

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

// An append-only CSV file that never loses a row. Each row is appended and
// pushed to the disk on its own; the file is never rewritten. A row that
// cannot be written (the file read-only or held open by a program that denies
// writing, the disk full, the folder gone) waits, in order, and goes out with
// the next row once the file takes it. A row half written on a full disk is
// cut off again, so the file holds whole rows only.
class TRecordFile {
public:
    // header: the header record, written first into a new or empty file.
    TRecordFile(QString path, std::string header);

    const QString& Path() const { return path_; }

    // Queues the row behind those waiting and writes as many as the file takes.
    void Append(std::string row);
    // Writes the rows waiting; true when none is left.
    bool WritePending();

    std::size_t PendingCount() const { return pending_.size(); }
    // Rows taken by Append, and rows gone out to a file: every row taken is
    // either written or still waiting.
    std::size_t RowsTaken() const { return taken_; }
    std::size_t RowsWritten() const { return written_; }
    const std::deque<std::string>& PendingRows() const { return pending_; }
    // Why the last row failed to go out; empty once every row is written.
    const QString& Problem() const { return problem_; }

    // For the end: the rows still waiting go into a new file beside the
    // record, named after why they are there; its path, or empty when even
    // that could not be written (the rows stay waiting).
    QString WritePendingBeside(const QString& fileName);

private:
    bool WriteRow(const QString& path, const std::string& row);

    QString path_;
    std::string header_;
    std::deque<std::string> pending_;
    QString problem_;
    std::size_t taken_ = 0;
    std::size_t written_ = 0;
};
