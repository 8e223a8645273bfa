#include "platform/report/report_job.h"

#include "platform/cause/cause_words.h"
#include "platform/db/database.h"
#include "platform/db/scratch_files.h"
#include "platform/report/page_painter.h"
#include "platform/report/paginator.h"
#include "platform/report/report_exporters.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace gavelry::report {

void JobControl::check() const
{
    if (stop_)
        throw JobStopped();
}

void JobControl::tick(qint64 done)
{
    check();
    done_ = done;
}

void JobControl::note(const QString& text)
{
    const std::lock_guard hold(lock_);
    note_ = text;
}

void JobControl::stage(qint64 total)
{
    check();
    done_ = 0;
    total_ = total;
}

// What the job's thread hands over when it ends.
struct ReportJob::Result {
    std::mutex lock;
    bool ended = false, complete = false, stopped = false;
    QString error;
    int cut = 0;
};

namespace {
// Runs the work and hands over how it ended.
void run_work(const std::function<int()>& body, const JobControl& control, ReportJob::Result& r)
{
    bool done = false, was_stopped = false;
    QString failure;
    int cut = 0;
    try {
        cut = body();
        done = true;
    } catch (const JobStopped&) {
        was_stopped = true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        // A stop that broke the work off part way is a stop, not a failure.
        was_stopped = control.stop_asked();
    }
    const std::lock_guard hold(r.lock);
    r.ended = true;
    r.complete = done;
    r.stopped = was_stopped;
    r.error = was_stopped ? QString() : failure;
    r.cut = cut;
}
}

ReportJob::ReportJob(db::Database& db, Work work) : control_(std::make_shared<JobControl>()), result_(std::make_shared<Result>())
{
    if (!QFileInfo(db.path()).isFile()) {
        run_work([&] { return work(db, *control_); }, *control_, *result_);
        return;
    }
    // The thread keeps what it uses alive.
    thread_ = std::thread([control = control_, result = result_, work = std::move(work), path = db.path()] {
        run_work([&] {
            db::Database reader = db::Database::open_reader(path);
            // One read transaction: every row from one state of the book.
            reader.execute(QStringLiteral("BEGIN"));
            const int cut = work(reader, *control);
            reader.execute(QStringLiteral("COMMIT"));
            return cut;
        }, *control, *result);
    });
}

ReportJob::~ReportJob()
{
    stop();
    if (thread_.joinable())
        thread_.join();
}

JobProgress ReportJob::progress() const
{
    JobProgress p;
    p.done = control_->done_;
    p.total = control_->total_;
    const std::lock_guard hold(result_->lock);
    p.ended = result_->ended;
    p.complete = result_->complete;
    p.stopped = result_->stopped;
    p.error = result_->error;
    p.cut_texts = result_->cut;
    const std::lock_guard told(control_->lock_);
    p.note = control_->note_;
    return p;
}

JobProgress ReportJob::wait()
{
    if (thread_.joinable())
        thread_.join();
    return progress();
}

namespace {
const QLatin1String not_saved_head("The report was not saved as ");

// What was not done, by the file's name (never its folder), then why in the
// program's words: the operating system's text, in the seller's language or
// another, never reaches the box.
QString not_saved(const QString& target, const QString& why)
{
    return cause::under(not_saved_head + QFileInfo(target).fileName() + u'.', why);
}

std::runtime_error cannot_write(const QString& target, int error)
{
    return std::runtime_error(not_saved(target, cause::of_os_error(error, target)).toStdString());
}
}

PendingFile::PendingFile(QString target) : target_(std::move(target))
{
    // Made with the permissions any new file gets here (the umask's), as the
    // chosen file would have been. What a Save or Print killed part way left
    // in the folder goes first.
    path_ = db::create_pending_file(target_, 0666);
    if (path_.isEmpty())
        throw cannot_write(target_, errno);
}

PendingFile::~PendingFile()
{
    if (!committed_ && !path_.isEmpty())
        ::unlink(QFile::encodeName(path_).constData());
}

void PendingFile::commit()
{
    if (const int error = db::put_in_place(path_, target_, true))
        throw cannot_write(target_, error);
    committed_ = true;
}

qint64 rows_of_report(db::Database& db, const Report& r)
{
    QString sql = r.query_sql.trimmed();
    while (sql.endsWith(u';'))
        sql.chop(1);
    qint64 n = 0;
    try {
        n = db.scalar(QStringLiteral("SELECT count(*) FROM (") + sql + QStringLiteral("\n)"), r.query_values).toLongLong();
    } catch (const std::exception&) {
        return 0;
    }
    return r.max_rows > 0 ? std::min(n, r.max_rows) : n;
}

namespace {
// A full run of the report, each page to `sink`, its rows told to `control`.
void run_pages(Report& layout, db::Database& db, JobControl& control, const PageSink& sink)
{
    control.stage(rows_of_report(db, layout));
    PageIndex index;
    Paginator::run(layout, db, [&](DisplayPage&& p) {
        control.check();
        sink(std::move(p));
    }, index, [&control](qint64 rows) { control.tick(rows); });
}

int write_file(SaveFormat format, std::deque<std::shared_ptr<Report>>& fresh, db::Database& db, JobControl& control, const QString& path)
{
    switch (format) {
    case SaveFormat::Pdf: {
        Report& layout = *fresh.front();
        PdfPages file(path, layout.page);
        run_pages(layout, db, control, [&file](DisplayPage&& p) { file.add(p); });
        file.close();
        return 0;
    }
    case SaveFormat::Html: {
        Report& layout = *fresh.front();
        write_html(layout.page, [&](const PageSink& sink) { run_pages(layout, db, control, sink); }, path);
        return 0;
    }
    case SaveFormat::Spreadsheet:
    case SaveFormat::Text:
        break;
    }
    ExportProgress told;
    told.rows = [&control](qint64 rows) { control.tick(rows); };
    told.lines = [&control, staged = false](qint64 done, qint64 of) mutable {
        if (!staged)
            control.stage(of);
        staged = true;
        control.tick(done);
    };
    control.stage(rows_of_report(db, *fresh.front()));
    // Each pass of the export takes an instance of its own.
    return export_table(format == SaveFormat::Spreadsheet ? TableFormat::Spreadsheet : TableFormat::Text, [&fresh] {
        std::shared_ptr<Report> next = fresh.front();
        if (fresh.size() > 1)
            fresh.pop_front();
        return next;
    }, db, path, told);
}
}

namespace {
// `write` fills the pending file, which then takes the chosen name; an error
// is told of the file chosen, never of the scratch file beside it.
int write_through(PendingFile& file, const JobControl& control, const std::function<int()>& write)
{
    try {
        const int cut = write();
        control.check();
        file.commit();
        return cut;
    } catch (const std::runtime_error& e) {
        // Said of the file chosen, never of a scratch file beside it.
        QString why = QString::fromUtf8(e.what());
        if (why.startsWith(not_saved_head))
            why = why.section(u'\n', 1);
        throw std::runtime_error(not_saved(file.target(), why).toStdString());
    }
}

// A printer tells nothing of a write that failed (a full disk) and ends the
// document all the same: only a file that ends with the trailer is whole.
void check_pdf_whole(const QString& path)
{
    QFile pdf(path);
    const qint64 tail = 8;
    if (!pdf.open(QIODevice::ReadOnly) || pdf.size() < tail || !pdf.seek(pdf.size() - tail) || !pdf.read(tail).contains("%%EOF"))
        throw std::runtime_error(cause::sentence(QStringLiteral("the document could not be written whole")).toStdString());
}
}

std::unique_ptr<ReportJob> start_save(SaveFormat format, const std::function<std::shared_ptr<Report>()>& make, db::Database& db,
                                      const QString& target)
{
    auto file = std::make_shared<PendingFile>(target);
    // Made here, not on the job's thread: the job owns them from now on.
    auto fresh = std::make_shared<std::deque<std::shared_ptr<Report>>>();
    fresh->push_back(make());
    if (format == SaveFormat::Spreadsheet || format == SaveFormat::Text)
        fresh->push_back(make());
    return std::make_unique<ReportJob>(db, [format, file, fresh](db::Database& reader, JobControl& control) {
        return write_through(*file, control, [&] { return write_file(format, *fresh, reader, control, file->path()); });
    });
}

std::unique_ptr<ReportJob> start_print(const std::function<std::shared_ptr<Report>()>& make, db::Database& db,
                                       std::shared_ptr<QPrinter> printer)
{
    std::shared_ptr<Report> layout = make();
    // Printed to a file: into a pending file, as a Save writes, so that an
    // older file of that name stays as it was till the new one is whole.
    std::shared_ptr<PendingFile> file;
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        file = std::make_shared<PendingFile>(printer->outputFileName());
        printer->setOutputFileName(file->path());
    }
    return std::make_unique<ReportJob>(db, [layout, printer, file](db::Database& reader, JobControl& control) {
        const auto print = [&] {
            set_printer_page(layout->page, *printer);
            std::optional<PrinterPages> out(std::in_place, *printer);
            try {
                run_pages(*layout, reader, control, [&out](DisplayPage&& p) { out->add(p); });
            } catch (const JobStopped&) {
                // A queue that cannot drop a job part way gets the pages painted so far.
                if (!printer->abort() && printer->outputFormat() == QPrinter::NativeFormat)
                    control.note(QStringLiteral("Print cancelled: the pages already sent to the printer may still print"));
                throw;
            }
            out.reset();
            if (file)
                check_pdf_whole(file->path());
            return 0;
        };
        return file ? write_through(*file, control, print) : print();
    });
}

}
