#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <functional>

namespace velkor {

class Database;

// How far the emptying under way has come, in steps of its own measure.
struct EmptyingProgress {
    qint64 done = 0;
    qint64 total = 0;
    bool finished = false; // no job is left
};

// Carries the emptying under way (startEmptying) to its end, one short transaction a call,
// so that other workstations' saves wait at most one slice. Each slice empties the next
// documents of a kind by their numbers, with their lines, carries what those lines gave each
// device into its opening quantity and notes how far the job has come, all in the one
// transaction: the books agree after every slice, and a job stopped anywhere goes on from
// its last slice, on this or any workstation. The last call ends the job (finishEmptying).
class EmptyingRun {
public:
    explicit EmptyingRun(Database& db, int sliceMs = 100);

    // Runs the next slice and gives the progress after it. Waits first for what is left of
    // the pause after the last slice.
    EmptyingProgress next();

    // How long the shop is still left to other workstations before the next slice.
    qint64 pauseLeftMs() const;

    // Called inside each slice's transaction, before it commits.
    std::function<void()> beforeCommit;

private:
    Database& db_;
    int sliceMs_;
    qint64 lines_ = 500; // lines a slice empties, fitted to the time each slice takes
    qint64 pauseMs_ = 0;
    QElapsedTimer sinceSlice_;
};

// Runs the job under way, if any, to its end.
void finishPendingEmptying(Database& db);

} // namespace velkor
