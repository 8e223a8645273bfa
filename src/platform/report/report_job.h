#pragma once

#include "platform/report/report_layout.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QPrinter;

namespace gavelry::db {
class Database;
}

namespace gavelry::report {

// How far a job has come.
struct JobProgress {
    // Rows (or lines) done, of `total`; the total is 0 until known.
    qint64 done = 0;
    qint64 total = 0;
    // The job has ended: done, stopped or failed.
    bool ended = false;
    bool complete = false;
    bool stopped = false;
    // Why it failed; empty when it did not.
    QString error;
    // Texts a spreadsheet cell could not hold whole (a saved table).
    int cut_texts = 0;
    // What the user should know of how it ended, beside the above; empty when nothing.
    QString note;
};

// Thrown inside a job's work when it was asked to stop.
struct JobStopped {};

// What a job's work reports to, from the job's thread.
class JobControl {
public:
    // Rows done so far; throws JobStopped once a stop was asked for.
    void tick(qint64 done);
    // A new stage of `total` rows (0: not known), counted from 0 again.
    void stage(qint64 total);
    void check() const;
    bool stop_asked() const { return stop_; }
    // Told with the job's end.
    void note(const QString& text);

private:
    friend class ReportJob;
    std::mutex lock_;
    QString note_;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> done_{0}, total_{0};
};

// A piece of report work (a file written, a print) on a thread and a
// connection to the book of its own, so the window answers meanwhile and
// never shares its connection. Over a book that is no file (a test's
// in-memory book), the work runs at once on the given connection.
class ReportJob {
public:
    // The work's result: the texts cut, as a table export returns them.
    using Work = std::function<int(db::Database& reader, JobControl& control)>;
    ReportJob(db::Database& db, Work work);
    // Stops the work and waits for its thread.
    ~ReportJob();
    ReportJob(const ReportJob&) = delete;
    ReportJob& operator=(const ReportJob&) = delete;

    JobProgress progress() const;
    // Asks the work to stop; it ends at its next row.
    void stop() { control_->stop_ = true; }
    // Waits for the end (the program's close, tests, benchmarks).
    JobProgress wait();

    // How the work ended, handed over by its thread.
    struct Result;

private:
    std::shared_ptr<JobControl> control_;
    std::shared_ptr<Result> result_;
    std::thread thread_;
};

// A file made next to the one chosen and put in its place only once it is
// whole: a job stopped or failed leaves no part of a file behind (and an
// older file of that name as it was). The name is hidden and carries the
// process id (".name.part-PID-…"): the files of a process that died part way
// go when the next one is made in that folder.
class PendingFile {
public:
    // Throws std::runtime_error naming `target` when the folder takes no file.
    explicit PendingFile(QString target);
    // Removes the file unless it was put in place.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const QString& path() const { return path_; }
    const QString& target() const { return target_; }
    // Puts the file, synced, in the chosen one's place (replacing it), then
    // syncs the folder. Throws on failure.
    void commit();

private:
    QString target_;
    QString path_;
    bool committed_ = false;
};

// The rows a report's query gives, or 0 when that cannot be told.
qint64 rows_of_report(db::Database& db, const Report& report);

enum class SaveFormat { Html, Spreadsheet, Text, Pdf };

// Save: the report run from fresh instances of its layout into `target`,
// through a pending file. Throws at once when the folder takes no file.
std::unique_ptr<ReportJob> start_save(SaveFormat format, const std::function<std::shared_ptr<Report>()>& make, db::Database& db,
                                      const QString& target);

// Print: the report laid out and painted onto the printer, a page at a time.
// Printed to a file, the pages go through a pending file as a Save's do (the
// printer is pointed at it). A stopped print is aborted: printed to a file,
// no file stays behind and an older one stays as it was; a queue that cannot
// drop a job part way gets no page more, and the job's note says the pages
// already sent may still print. Throws at once when the folder takes no file.
std::unique_ptr<ReportJob> start_print(const std::function<std::shared_ptr<Report>()>& make, db::Database& db,
                                       std::shared_ptr<QPrinter> printer);

}
