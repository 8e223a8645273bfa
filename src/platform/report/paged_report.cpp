#include "platform/report/paged_report.h"

#include "platform/db/book_versions.h"
#include "platform/db/database.h"
#include "platform/db/stops_when.h"
#include "platform/report/report_job.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace gavelry::report {

namespace {
// Pages held at once, and how many a fresh layout run lays out around the one asked for.
constexpr size_t pages_kept = 6;
constexpr int pages_per_run = 3;
// Pages between checkpoints: a far page replays at most these many pages'
// rows (hooks only), and each checkpoint holds a copy of the layout's values.
constexpr int pages_between_checkpoints = 20;

// Thrown inside the run to stop a count.
struct Stopped {};

// How long asking for a page beside waits for it: a near page is shown
// at once, a far one with the busy pointer while the window answers (and
// asks again soon).
constexpr auto page_wait = std::chrono::milliseconds(10);

// A reading connection of a thread of its own that stops when told.
struct StoppableReader {
    StoppableReader(const QString& path, std::function<bool()> stop) : db(db::Database::open_reader(path)), stops(db, std::move(stop)) {}
    db::Database db;
    db::StopsWhen stops;
};

}

// What the counting thread hands over to the window's.
struct PagedReport::Shared {
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<bool> stop{false};
    std::atomic<qint64> rows{0}, total_rows{0};
    // Guarded by the lock:
    PageIndex index;
    Checkpoints checkpoints;
    RowOrder order;
    std::vector<std::pair<int, std::shared_ptr<const DisplayPage>>> first_pages;
    int pages = 0;
    bool ended = false, complete = false;
    QString error;
};

// What the thread that lays pages out beside the window shares with it.
struct PagedReport::Beside {
    struct Ask {
        int first = 0, count = 0;
        qint64 generation = 0;
        std::shared_ptr<Report> fresh;
        std::shared_ptr<const PageIndex> index;
        Checkpoints from;
        RowOrder order;
    };
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<bool> quit{false};
    // Counted again since a page was asked for: what it asked is dropped.
    std::atomic<qint64> generation{0};
    // Guarded by the lock:
    std::optional<Ask> asked;
    // The pages being laid out; none when first is -1.
    int doing_first = -1, doing_count = 0;
    std::vector<std::pair<int, std::shared_ptr<const DisplayPage>>> laid_out;
    QString error;
    // serve() has returned.
    bool ended = false;
    // The generation of the ask being served (the serving thread's own).
    qint64 serving = 0;

    bool holds(int i) const
    {
        return std::any_of(laid_out.begin(), laid_out.end(), [i](const auto& p) { return p.first == i; });
    }
    bool on_hand(int i) const
    {
        return (doing_first >= 0 && i >= doing_first && i < doing_first + doing_count) ||
               (asked && i >= asked->first && i < asked->first + asked->count);
    }

    // Takes up what is asked until told to quit.
    void serve(const QString& path)
    {
        serve_asks(path);
        const std::lock_guard hold(lock);
        ended = true;
        changed.notify_all();
    }

    // One ask after another, on one connection; a statement of an ask
    // dropped (or of a quit) ends at once.
    void serve_asks(const QString& path)
    {
        std::optional<StoppableReader> reader;
        for (;;) {
            Ask ask;
            {
                std::unique_lock hold(lock);
                changed.wait(hold, [this] { return quit || asked; });
                if (quit)
                    return;
                ask = std::move(*asked);
                asked.reset();
                serving = ask.generation;
                doing_first = ask.first;
                doing_count = ask.count;
            }
            QString failure;
            try {
                if (!reader)
                    reader.emplace(path, [this] { return quit || serving != generation; });
                // The rows from one state of the book, the one counted.
                reader->db.execute(QStringLiteral("BEGIN"));
                try {
                    int n = ask.first;
                    Paginator::run_pages(*ask.fresh, reader->db, *ask.index, ask.first, ask.count, [&](DisplayPage&& p) {
                        const std::lock_guard hold(lock);
                        if (ask.generation == generation)
                            laid_out.emplace_back(n, std::make_shared<const DisplayPage>(std::move(p)));
                        ++n;
                        changed.notify_all();
                    }, ask.from, [&](qint64) {
                        if (quit || ask.generation != generation)
                            throw Stopped();
                    }, &ask.order);
                } catch (...) {
                    // A connection left inside its read would see no later write.
                    reader.reset();
                    throw;
                }
                reader->db.execute(QStringLiteral("COMMIT"));
            } catch (const Stopped&) {
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
            const std::lock_guard hold(lock);
            doing_first = -1;
            doing_count = 0;
            if (!failure.isEmpty() && ask.generation == generation)
                error = failure;
            changed.notify_all();
        }
    }
};

PagedReport::PagedReport(Factory make, db::Database& db, std::shared_ptr<Report> first, const PageSink& also)
    : make_(std::move(make)), db_(db)
{
    count(first ? std::move(first) : make_(), also);
    page = layout_->page;
}

PagedReport::PagedReport(Factory make, db::Database& db, InBackground, std::shared_ptr<Report> first)
    : make_(std::move(make)), db_(db)
{
    if (!first)
        first = make_();
    page = first->page;
    start_count(std::move(first));
}

PagedReport::~PagedReport()
{
    let_go();
    end_count();
    if (beside_thread_.joinable())
        beside_thread_.join();
    join_retired(true);
}

void PagedReport::count(std::shared_ptr<Report> first, const PageSink& also) const
{
    drop_beside();
    kept_.clear();
    layout_ = std::move(first);
    int n = 0;
    // The counting pass keeps the first pages, so the first view needs no second run.
    Paginator::run(*layout_, db_, [&](DisplayPage&& p) {
        if (also)
            also(DisplayPage(p));
        if (size_t(n) < pages_kept)
            keep(n, std::move(p));
        ++n;
    }, index_, {}, &checkpoints_, pages_between_checkpoints, &order_);
    counted_state_ = book_state();
}

void PagedReport::start_count(std::shared_ptr<Report> first) const
{
    // A count stopped part way ends at its next row; the window does not wait for it.
    retire_count();
    drop_beside();
    kept_.clear();
    index_.clear();
    checkpoints_.clear();
    order_.clear();
    layout_ = std::move(first);
    // Taken before the count's first read: a write after this one is seen as a change.
    counted_state_ = book_state();
    shared_ = std::make_shared<Shared>();
    // The thread keeps what it uses alive; the layout instance is its own until it ends.
    counter_ = std::thread([shared = shared_, layout = layout_, path = db_.path()] {
        bool complete = false;
        QString error;
        try {
            StoppableReader stoppable(path, [&shared] { return shared->stop.load(); });
            db::Database& reader = stoppable.db;
            // One read transaction: the rows and their total from one state of the book.
            reader.execute(QStringLiteral("BEGIN"));
            PageIndex own;
            Checkpoints kept;
            RowOrder order;
            // Hands over the starts, checkpoints and rows' order taken since the last time.
            auto publish = [&] {
                shared->index.insert(shared->index.end(), own.begin() + qsizetype(shared->index.size()), own.end());
                shared->checkpoints.insert(shared->checkpoints.end(), kept.begin() + qsizetype(shared->checkpoints.size()), kept.end());
                shared->order.catch_up(order);
            };
            int n = 0;
            bool totalled = false;
            Paginator::run(*layout, reader, [&](DisplayPage&& p) {
                if (shared->stop)
                    throw Stopped();
                const std::lock_guard hold(shared->lock);
                publish();
                if (size_t(n) < pages_kept)
                    shared->first_pages.emplace_back(n, std::make_shared<const DisplayPage>(std::move(p)));
                shared->pages = ++n;
                shared->changed.notify_all();
            }, own, [&](qint64 rows) {
                if (shared->stop)
                    throw Stopped();
                shared->rows = rows;
                // Told once the first page is out, so the first page does not wait for it.
                if (!totalled && n > 0) {
                    totalled = true;
                    shared->total_rows = rows_of_report(reader, *layout);
                }
            }, &kept, pages_between_checkpoints, &order);
            {
                const std::lock_guard hold(shared->lock);
                publish();
            }
            reader.execute(QStringLiteral("COMMIT"));
            complete = true;
        } catch (const Stopped&) {
        } catch (const std::exception& e) {
            // A statement stopped when told fails: that is no error.
            if (!shared->stop)
                error = QString::fromUtf8(e.what());
        }
        const std::lock_guard hold(shared->lock);
        shared->ended = true;
        shared->complete = complete;
        shared->error = error;
        shared->changed.notify_all();
    });
}

void PagedReport::end_count() const
{
    if (shared_)
        shared_->stop = true;
    if (counter_.joinable())
        counter_.join();
}

void PagedReport::retire_count() const
{
    if (shared_)
        shared_->stop = true;
    if (counter_.joinable())
        retired_.emplace_back(shared_, std::move(counter_));
    join_retired(false);
}

void PagedReport::join_retired(bool all) const
{
    for (auto it = retired_.begin(); it != retired_.end();) {
        bool ended = all;
        if (!ended) {
            const std::lock_guard hold(it->first->lock);
            ended = it->first->ended;
        }
        if (ended) {
            it->second.join();
            it = retired_.erase(it);
        } else {
            ++it;
        }
    }
}

void PagedReport::stop() const
{
    if (shared_)
        shared_->stop = true;
}

void PagedReport::count_again() const
{
    start_count(make_());
}

void PagedReport::let_go() const
{
    stop();
    if (beside_) {
        {
            const std::lock_guard hold(beside_->lock);
            beside_->quit = true;
        }
        beside_->changed.notify_all();
    }
}

bool PagedReport::threads_ended() const
{
    auto ended = [](const std::shared_ptr<Shared>& s) {
        const std::lock_guard hold(s->lock);
        return s->ended;
    };
    if (counter_.joinable() && !ended(shared_))
        return false;
    for (const auto& retired : retired_)
        if (!ended(retired.first))
            return false;
    if (beside_thread_.joinable()) {
        const std::lock_guard hold(beside_->lock);
        if (!beside_->ended)
            return false;
    }
    return true;
}

void PagedReport::take_over() const
{
    if (!shared_)
        return;
    const std::lock_guard hold(shared_->lock);
    if (index_.size() < shared_->index.size())
        index_.insert(index_.end(), shared_->index.begin() + qsizetype(index_.size()), shared_->index.end());
    if (checkpoints_.size() < shared_->checkpoints.size())
        checkpoints_.insert(checkpoints_.end(), shared_->checkpoints.begin() + qsizetype(checkpoints_.size()), shared_->checkpoints.end());
    order_.catch_up(shared_->order);
    for (auto& kept : shared_->first_pages) {
        kept_.push_back(std::move(kept));
        while (kept_.size() > pages_kept)
            kept_.pop_front();
    }
    shared_->first_pages.clear();
}

CountProgress PagedReport::progress() const
{
    CountProgress p;
    if (!shared_) {
        p.pages = int(index_.size()) + 1;
        p.ended = p.complete = true;
        return p;
    }
    p.rows = shared_->rows;
    p.total_rows = shared_->total_rows;
    const std::lock_guard hold(shared_->lock);
    p.pages = shared_->pages;
    p.ended = shared_->ended;
    p.complete = shared_->complete;
    p.error = shared_->error;
    return p;
}

bool PagedReport::recount_if_changed() const
{
    if (book_state() == counted_state_)
        return false;
    if (shared_)
        start_count(make_());
    else
        count(make_(), {});
    return true;
}

void PagedReport::wait() const
{
    if (!shared_)
        return;
    bool stopped = false;
    {
        const std::lock_guard hold(shared_->lock);
        stopped = shared_->ended && !shared_->complete && shared_->error.isEmpty();
    }
    if (stopped)
        start_count(make_());  // a whole count is asked for
    std::unique_lock hold(shared_->lock);
    shared_->changed.wait(hold, [&] { return shared_->ended; });
    if (!shared_->error.isEmpty())
        throw std::runtime_error(shared_->error.toStdString());
}

int PagedReport::page_count() const
{
    wait();
    take_over();
    return int(index_.size()) + 1;
}

std::pair<qint64, qint64> PagedReport::book_state() const
{
    // Our own writes, and (through data_version) those of any other connection.
    return {db_.total_changes(), db_.scalar(QStringLiteral("PRAGMA data_version")).toLongLong()};
}

void PagedReport::keep(int i, DisplayPage&& p) const
{
    keep(i, std::make_shared<const DisplayPage>(std::move(p)));
}

void PagedReport::keep(int i, std::shared_ptr<const DisplayPage> p) const
{
    kept_.emplace_back(i, std::move(p));
    while (kept_.size() > pages_kept)
        kept_.pop_front();
}

std::shared_ptr<const DisplayPage> PagedReport::kept(int i) const
{
    for (const auto& [n, p] : kept_)
        if (n == i)
            return p;
    return nullptr;
}

std::shared_ptr<const DisplayPage> PagedReport::at(int i) const
{
    recount_if_changed();
    wait();
    take_over();
    return lay_out(std::clamp(i, 0, int(index_.size())));
}

std::shared_ptr<const DisplayPage> PagedReport::ready(int i) const
{
    if (recount_if_changed() && shared_)
        return nullptr;
    take_over();
    const CountProgress p = progress();
    if (i < 0 || i >= p.pages)
        return nullptr;
    if (!shared_)
        return lay_out(i);
    return lay_out_beside(i);
}

bool PagedReport::laying_out() const
{
    if (!beside_)
        return false;
    const std::lock_guard hold(beside_->lock);
    return beside_->asked || beside_->doing_first >= 0;
}

std::shared_ptr<const DisplayPage> PagedReport::lay_out_beside(int i) const
{
    take_beside();
    if (auto page = kept(i))
        return page;
    if (!beside_) {
        beside_ = std::make_shared<Beside>();
        beside_thread_ = std::thread([beside = beside_, path = db_.path()] { beside->serve(path); });
    }
    // Its start not taken over yet from the count.
    if (i > int(index_.size()))
        return nullptr;
    Beside& b = *beside_;
    {
        const std::lock_guard hold(b.lock);
        // Asked already: looked at again without waiting.
        if (b.on_hand(i))
            return nullptr;
    }
    // Paging backwards lays out the page before too.
    Beside::Ask ask;
    ask.first = std::max(0, i - 1);
    ask.count = std::min(pages_per_run, int(index_.size()) + 1 - ask.first);
    ask.fresh = make_();
    if (!index_copy_ || index_copy_->size() != index_.size())
        index_copy_ = std::make_shared<const PageIndex>(index_);
    ask.index = index_copy_;
    ask.from = checkpoints_;
    ask.order = order_;
    {
        std::unique_lock hold(b.lock);
        ask.generation = b.generation;
        // One ask waits at a time: a later one takes its place.
        b.asked = std::move(ask);
        b.changed.notify_all();
        b.changed.wait_for(hold, page_wait, [&] { return b.holds(i) || !b.error.isEmpty(); });
    }
    take_beside();
    return kept(i);
}

void PagedReport::take_beside() const
{
    if (!beside_)
        return;
    std::vector<std::pair<int, std::shared_ptr<const DisplayPage>>> pages;
    QString error;
    {
        const std::lock_guard hold(beside_->lock);
        pages.swap(beside_->laid_out);
        error = std::exchange(beside_->error, QString());
    }
    for (auto& [n, p] : pages)
        keep(n, std::move(p));
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

void PagedReport::drop_beside() const
{
    index_copy_.reset();
    if (!beside_)
        return;
    const std::lock_guard hold(beside_->lock);
    ++beside_->generation;
    beside_->asked.reset();
    beside_->laid_out.clear();
    beside_->error.clear();
}

std::shared_ptr<const DisplayPage> PagedReport::lay_out(int i) const
{
    if (auto page = kept(i))
        return page;
    // Paging backwards lays out the page before too. While counting, only
    // pages whose start is known are asked for.
    const int first = std::max(0, i - 1);
    const int count = std::min(pages_per_run, int(index_.size()) + 1 - first);
    int n = first;
    Paginator::run_pages(*make_(), db_, index_, first, count, [&](DisplayPage&& p) { keep(n++, std::move(p)); }, checkpoints_, {}, &order_);
    if (auto page = kept(i))
        return page;
    return std::make_shared<const DisplayPage>();
}

DisplayList PagedReport::whole() const
{
    DisplayList list;
    list.page = page;
    run([&](DisplayPage&& p) { list.pages.push_back(std::move(p)); });
    return list;
}

void PagedReport::run(const PageSink& sink) const
{
    Paginator::run(*make_(), db_, sink);
}

}
