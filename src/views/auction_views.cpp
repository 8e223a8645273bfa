#include "views/auction_views.h"

#include "core/letter_services.h"
#include "core/money.h"
#include "core/typed_numbers.h"
#include "platform/db/db_error.h"
#include "platform/ui/painting_wait.h"
#include "views/grid_columns.h"
#include "views/record_dates.h"
#include "views/row_currency.h"
#include "views/status_filter.h"
#include "views/views_window.h"

#include <utility>
#include <QDate>
#include <QDateTime>
#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace gavelry::views {

namespace {

constexpr int enter_key = 13;

// The rows the seller's total counts: all but a listing row whose item has
// sale rows, as that price is the listing's, not a sale. The book marks such
// rows, so the total is one pass over an index of the view's fields. A book
// that could not take the mark (one that cannot be written) looks each
// listing row's sales up: the same total, only slower.
QString rows_counted_in_total(db::Database& db)
{
    try {
        if (db.has_column(QStringLiteral("seller"), QStringLiteral("has_sales")))
            return QStringLiteral("has_sales = 0");
        if (db.has_column(QStringLiteral("seller"), QStringLiteral("transactionid")))
            return QStringLiteral(
                "NOT (IFNULL(transactionid, 0) = 0 AND EXISTS (SELECT 1 FROM seller AS sale WHERE sale.item = seller.item "
                "AND sale.username = seller.username AND sale.transactionid <> 0))");
    } catch (const db::DbError&) {
    }
    // A book from before sale rows has none to leave out; the converter takes it over.
    return {};
}

// Never true: the view of a filter that could not be built.
db::SqlCondition no_rows()
{
    return {QStringLiteral("0 = 1"), {}};
}

QString literal(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("Null");
    if (v.typeId() == QMetaType::QString)
        return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    return v.toString();
}

// The condition with its values written in, for a line a person reads.
QString condition_text(const db::SqlCondition& c)
{
    QString out;
    qsizetype next = 0;
    bool quoted = false;
    for (const QChar ch : c.sql) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (ch == QLatin1Char('?') && !quoted && next < c.values.size())
            out += literal(c.values[next++]);
        else
            out += ch;
    }
    return out;
}

// `old`: what the cell holds now; `sign`: that of its row's currency, in
// which the cell shows an amount (empty: the regional one).
std::optional<QVariant> typed_cell_value(const GridColumn& column, const QVariant& value, const QLocale& locale,
                                         const QVariant& old, const QString& sign)
{
    const QString text = value.toString().trimmed();
    switch (column.format) {
    case ColumnFormat::yes_no:
        if (value.typeId() == QMetaType::Bool)
            return QVariant(value.toBool() ? 1 : 0);
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            return QVariant(value.toLongLong() != 0 ? 1 : 0);
        return std::nullopt;
    case ColumnFormat::currency: {
        if (text.isEmpty())
            return QVariant();
        // As the record page's price box reads it: at most two decimals, in its row's currency.
        const auto m = core::typed_money(text, locale, core::MoneyBox::amount, sign);
        if (!m)
            return std::nullopt;
        return m->to_db();
    }
    case ColumnFormat::number: {
        if (text.isEmpty())
            return QVariant();
        const auto n = core::typed_amount(text, locale);
        if (!n)
            return std::nullopt;
        if (n->units() % core::Money::scale == 0)
            return QVariant(n->units() / core::Money::scale);
        return n->to_double();
    }
    case ColumnFormat::date: {
        if (text.isEmpty())
            return QVariant();
        // The grid's own form: the regional short date, then a time of day.
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        const QString date_part = blank < 0 ? text : text.left(blank);
        const QString time_part = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
        if (const auto d = read_short_date(date_part, locale)) {
            if (time_part.isEmpty()) {
                // The status date is a day; the other dates keep their time of
                // day, as the date editors keep it (midnight for one without).
                if (QLatin1String(column.field) == QLatin1String("Status_date"))
                    return stored_text(*d);
                const auto was = stored_datetime(old);
                return stored_text(QDateTime(*d, was ? was->time() : QTime(0, 0)));
            }
            for (const char* f : {"H:mm:ss", "H:mm"}) {
                const QTime t = QTime::fromString(time_part, QLatin1String(f));
                if (t.isValid())
                    return stored_text(QDateTime(*d, t));
            }
        }
        for (const QString& f : {locale.dateTimeFormat(QLocale::ShortFormat), QStringLiteral("yyyy-MM-dd HH:mm:ss")}) {
            const QDateTime dt = locale.toDateTime(text, f);
            if (dt.isValid())
                return stored_text(dt);
        }
        return std::nullopt;
    }
    case ColumnFormat::item_number:
        if (const auto item = core::typed_item_number(text))
            return *item;
        return std::nullopt;
    case ColumnFormat::text:
        break;
    }
    return value.toString();
}

}

struct AuctionViews::FollowingCount {
    ViewTable table = ViewTable::seller;
    quint64 generation = 0;
    db::DataControl::CountToFollow asked;
    db::DataControl::Counted counted;
    std::exception_ptr failure;
    // Set by the window's thread when the answer is no longer wanted.
    std::atomic<bool> stop{false};
    // Set by the counting thread as its last touch of this count.
    std::atomic<bool> ended{false};
    std::thread thread;
    ~FollowingCount()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
};

AuctionViews::AuctionViews(core::AppContext& ctx, QObject* parent)
    : QObject(parent), ctx_(ctx), seller_(ctx.db_main), bidder_(ctx.db_main)
{
    ctx_.views = this;
    // The view's total comes with its count, in one query.
    seller_.set_sum_field(QStringLiteral("Price"));
    seller_.set_sum_condition(rows_counted_in_total(ctx_.db_main));
    bidder_.set_sum_field(QStringLiteral("Price"));
    // A view read whole gives its total's sites from the same pass.
    seller_.set_sum_kinds(TotalCurrencies::site_fields());
    bidder_.set_sum_kinds(TotalCurrencies::site_fields());
    // A view sorted or filtered whole on a large book is read off the
    // window's thread; the window paints meanwhile, and a filter typed on
    // lands in its box.
    seller_.set_wait(ui::wait_reading_view);
    bidder_.set_wait(ui::wait_reading_view);
    ctx_.command_start.set_row_saver([this] { return save_shown_row(); });
    ctx_.command_start.hold_pending(QStringLiteral("row"), {[this] { return save_row_for_quit(); }, [this] { drop_row_edits(); }});
    // A cell typed or ticked in either grid (edit_cell) is a command too.
    ctx_.commands.declare(QStringLiteral("seller_grid"), core::CommandKind::stores);
    ctx_.commands.declare(QStringLiteral("buyer_grid"), core::CommandKind::stores);
}

AuctionViews::~AuctionViews()
{
    // The window's end waits for the counts still running, each told to stop.
    let_following_count_go();
    letting_go_.clear();
    if (ctx_.views == this) {
        ctx_.views = nullptr;
        ctx_.command_start.set_row_saver({});
        ctx_.command_start.release_pending(QStringLiteral("row"));
    }
}

QString AuctionViews::select_clause_text() const
{
    return select_ == ViewTable::seller ? QStringLiteral("Select * From seller ") : QStringLiteral("Select * From bidder ");
}

QString AuctionViews::saved_query_text() const
{
    QString where = condition_text(where_clause_);
    if (!where.isEmpty())
        where = QStringLiteral("where ") + where;
    return select_clause_text() + where + QStringLiteral(" order by end desc");
}

void AuctionViews::load_default_view()
{
    select_ = ViewTable::seller;
    order_ = SortOrder::by_end_desc();
    // The status list then reads "All Auctions": the rows, their count and
    // their total are that view's, not the account's unfinished auctions.
    ctx_.selection.status = all_auctions;
    auction_filter();
}

void AuctionViews::auction_filter()
{
    // The status view replaces the free filter: its tick goes with it.
    if (apply_flt_chk_) {
        untick_free_filter();
        applied_filter_.clear();
    }
    status_condition_of_selection();
    do_query();
}

void AuctionViews::status_condition_of_selection()
{
    const auto& s = ctx_.selection;
    if (auto where = status_condition(s.layout(), s.status, s.userid, s.site))
        where_clause_ = std::move(*where);
}

void AuctionViews::do_query()
{
    query(Keep::Current);
}

void AuctionViews::do_query_first_screen()
{
    first_screen_only_ = true;
    do_query();
    if (count_follows_)
        complete_first_query();
    else
        sum_grid();
}

void AuctionViews::query(Keep keep, Sum sum)
{
    // The view is read again: a count still following the last read is dropped.
    let_following_count_go();
    // A view the user picks is a move of its own: one asked before the count is dropped.
    if (keep == Keep::Top)
        drop_asked_end(end_asked_.grid());
    const ViewTable shown = ctx_.selection.layout();
    db::DataControl& dc = data_control(shown);
    const QString table = table_name(select_);
    // The current auction stays current while the view still holds it: a
    // writer's re-read, or an import that widens the view, must not move the
    // user to another row. A view the user picks starts at its top through
    // records_returned; another table starts at its top here.
    const bool same_view = dc.table() == table && dc.where() == where_clause_ && dc.order_sql() == order_.sql();
    const qint64 kept = keep == Keep::Current && dc.table() == table && dc.has_current() ? dc.rowid_at(dc.current_index()) : -1;
    const qint64 kept_index = dc.current_index();
    dc.set_record_source(table, where_clause_, order_.sql());
    last_query_failed_ = false;
    // The flag is this query's own: a good query after a bad one clears it.
    query_syntax_error_ = false;
    const bool first_screen = std::exchange(first_screen_only_, false);
    count_follows_ = false;
    try {
        if (first_screen)
            count_follows_ = !dc.refresh_first_screen(db::DataControl::screen_rows);
        else if (sum == Sum::beside)
            count_follows_ = dc.refresh_sum_to_follow([this] { return start_following_count(); });
        else
            dc.refresh();
        // The first screen, so an order the table cannot give fails here too.
        if (dc.record_count() > 0)
            dc.row(0);
        // A kept auction that left the same view gives its place to the row after it.
        if (kept >= 0 && !dc.move_to_rowid(kept, kept_index) && same_view && dc.record_count() > 0)
            dc.set_current_index(std::min(kept_index, dc.record_count() - 1));
    } catch (const db::DbError& e) {
        // The view is left empty rather than half-read, and says why: a
        // condition the database cannot parse is the filter's syntax box,
        // anything else (a damaged book, a lock, a missing field) SQLite's reason.
        last_query_failed_ = true;
        count_follows_ = false;
        dc.set_record_source(table, no_rows());
        try {
            dc.refresh();
        } catch (const db::DbError&) {
        }
        if (e.code() == db::DbErrorCode::Syntax)
            show_syntax_error();
        else
            show_database_error(e);
    }
    // A Total read here after all: what was started beside is not wanted.
    if (!count_follows_)
        let_following_count_go();
    emit view_refreshed(shown);
    reach_asked_end(shown);
}

void AuctionViews::show_syntax_error()
{
    ctx_.prompter.critical(QStringLiteral("Syntax Error in Query Expression. \n"
                                          "Make sure you do not use apostrophies or quotation marks within the query.\n"
                                          "Or you use the words YES or NO when evaluating a Boolean expression."),
                           QStringLiteral("Syntax Error"));
    query_syntax_error_ = true;
}

void AuctionViews::show_database_error(const db::DbError& e)
{
    ctx_.prompter.critical(e.with_cause(QStringLiteral("The auctions of this view could not be read from the book.\n") + e.message()),
                           QStringLiteral("Database Error"));
}

bool AuctionViews::kept_for_retry(const db::DbError& e)
{
    return core::kept_for_retry(e, ctx_.db_main);
}

QString AuctionViews::never_saved_reason(const db::DbError& e)
{
    return core::refusal_reason(e, ctx_.db_main);
}

bool AuctionViews::report_save_failure(const db::DbError& e, const db::DataControl* dc)
{
    // The old view dropped such edits without a word; say so instead.
    QString text = QStringLiteral("The changes to this auction could not be saved.\n") +
                   (kept_for_retry(e) ? QStringLiteral("They are kept on screen; the next command saves them.\n") : QString());
    // A tick the refused save held goes back to what the book holds: it is
    // not kept, whatever else is.
    if (dc && !tick_field_.isEmpty() && dc->holds_edit(tick_field_)) {
        text = QStringLiteral("The tick \"%1\" was not stored; it shows again what the book holds.\n").arg(tick_caption_);
        if (kept_for_retry(e) && dc->edit_count() > 1)
            text += QStringLiteral("The other changes to this auction are kept on screen; the next command saves them.\n");
    }
    ctx_.prompter.critical(e.with_cause(text + e.message()), QStringLiteral("Unable to Save"));
    return false;
}

void AuctionViews::say_typing_refused(const db::DbError& e, bool kept)
{
    const QString cause = kept ? e.cause() : never_saved_reason(e);
    const QString what = kept ? QStringLiteral("The changes to this auction are not saved yet")
                              : QStringLiteral("The changes to this auction cannot be saved");
    QString text = cause.isEmpty() ? what + QLatin1Char('.') : QStringLiteral("%1: %2.").arg(what, cause);
    if (kept)
        text += QStringLiteral(" They are kept on screen; the next command saves them.");
    ctx_.status_bar.show_status(text);
}

bool AuctionViews::save_pending(ViewTable table, SaveBy by)
{
    db::DataControl& dc = data_control(table);
    emit saving_row(table);
    if (!dc.dirty()) {
        if (by == SaveBy::command)
            typing_waits_ = false;
        return true;
    }
    try {
        dc.save();
    } catch (const db::DbError& e) {
        // A book that is busy or full may take the edits later: they stay
        // pending, on screen and in the buffer, the move that asked for the
        // save stops and the next command tries again.
        if (kept_for_retry(e)) {
            save_refused_ = true;
            // No box opens while a key is typed: the status bar says it,
            // and the next command's save says it in its one box.
            if (by == SaveBy::typing) {
                say_typing_refused(e, true);
                return false;
            }
            return report_save_failure(e, &dc);
        }
        // An edit the book can never take holds no one: the command that
        // meets it asks whether to go on without it. Typing never asks.
        if (by == SaveBy::typing) {
            say_typing_refused(e, false);
            return false;
        }
        if (!ctx_.prompter.ask_yes_no_default_no(QStringLiteral("The changes to this auction cannot be saved: %1. Leave them unsaved?")
                                                     .arg(never_saved_reason(e)),
                                                 QStringLiteral("Unable to Save"), core::PromptIcon::Warning)) {
            save_refused_ = true;
            return false;
        }
        dc.cancel_edits();
        typing_waits_ = false;
        // The boxes show the row as the book holds it.
        emit current_row_changed(table);
        return true;
    }
    if (by == SaveBy::command)
        typing_waits_ = false;
    emit row_saved(table, dc.current_index());
    return true;
}

void AuctionViews::save_typing()
{
    // After a refusal what is typed waits for the next command: a wait and
    // a box at every keystroke would say nothing new.
    if (typing_waits_)
        return;
    const ViewTable shown = ctx_.selection.layout();
    if (shown == ViewTable::seller && (ctx_.import_writing_rows || ctx_.import_writing_flag))
        return;
    const bool refused_before = save_refused_;
    // A keystroke never waits for another program's lock; the next command does.
    const db::NoLockWait no_wait(ctx_.db_main);
    if (!save_pending(shown, SaveBy::typing)) {
        typing_waits_ = true;
        // Outside a command: the next command's end reads the view as usual.
        save_refused_ = refused_before;
    }
}

std::optional<core::Unsaved> AuctionViews::save_row_for_quit()
{
    const ViewTable shown = ctx_.selection.layout();
    if (shown == ViewTable::seller && (ctx_.import_writing_rows || ctx_.import_writing_flag))
        return std::nullopt;
    db::DataControl& dc = data_control(shown);
    emit saving_row(shown);
    if (!dc.dirty())
        return std::nullopt;
    try {
        dc.save();
    } catch (const db::DbError& e) {
        // Quit names it in its one question; the edits stay on screen until Yes.
        return core::Unsaved{QStringLiteral("the changes to this auction"), never_saved_reason(e)};
    }
    emit row_saved(shown, dc.current_index());
    return std::nullopt;
}

void AuctionViews::drop_row_edits()
{
    const ViewTable shown = ctx_.selection.layout();
    data_control(shown).cancel_edits();
    typing_waits_ = false;
    emit current_row_changed(shown);
}

void AuctionViews::save_data_changed()
{
    save_pending_edits();
}

bool AuctionViews::save_pending_edits()
{
    const ViewTable shown = ctx_.selection.layout();
    if (shown == ViewTable::seller && (ctx_.import_writing_rows || ctx_.import_writing_flag))
        return true;
    return save_pending(shown);
}

bool AuctionViews::save_shown_row()
{
    const ViewTable shown = ctx_.selection.layout();
    if (shown == ViewTable::seller && (ctx_.import_writing_rows || ctx_.import_writing_flag))
        return true;
    // The buyer's bulk listing view keeps its edits for the user's own save.
    if (shown == ViewTable::Bidder && where_clause_.sql.contains(QLatin1String("bulk_list")))
        return true;
    return save_pending(shown);
}

void AuctionViews::records_returned()
{
    const ViewTable shown = ctx_.selection.layout();
    db::DataControl& dc = data_control(shown);
    record_count_ = dc.record_count();
    ctx_.status_bar.show_status(QStringLiteral("Records Returned: ") + QString::number(record_count_));
    dc.set_current_index(0);
    emit current_row_changed(shown);
}

void AuctionViews::complete_first_query()
{
    if (!count_follows_)
        return;
    if (start_following_count())
        return;
    query(Keep::Current);
    sum_grid();
}

bool AuctionViews::start_following_count()
{
    const ViewTable shown = ctx_.selection.layout();
    auto asked = data_control(shown).count_to_follow();
    if (!asked)
        return false;
    let_following_count_go();
    auto count = std::make_unique<FollowingCount>();
    count->table = shown;
    count->generation = ++following_generation_;
    count->asked = std::move(*asked);
    FollowingCount* raw = count.get();
    // The window answers meanwhile; the count comes to it as an event.
    count->thread = std::thread([this, raw] {
        try {
            raw->counted = db::DataControl::read_count(raw->asked, [raw] { return raw->stop.load(); });
        } catch (...) {
            raw->failure = std::current_exception();
        }
        raw->ended = true;
        // By name, with nothing the thread made: its answer is read only
        // after `ended`, which Qt's event queue would hand over unseen by a
        // race checker (its lock is a futex inside Qt).
        QMetaObject::invokeMethod(this, "count_ended", Qt::QueuedConnection);
    });
    following_ = std::move(count);
    ctx_.status_bar.show_total(QStringLiteral("Total: counting the auctions of this view..."));
    return true;
}

void AuctionViews::let_following_count_go()
{
    if (following_) {
        following_->stop = true;
        letting_go_.push_back(std::move(following_));
    }
    drop_ended_counts();
}

void AuctionViews::drop_ended_counts()
{
    std::erase_if(letting_go_, [](const auto& count) { return count->ended.load(); });
}

void AuctionViews::count_ended()
{
    if (following_ && following_->ended.load())
        count_arrived(following_->generation);
    else
        drop_ended_counts();
}

void AuctionViews::count_arrived(quint64 generation)
{
    drop_ended_counts();
    // A count asked for again since (or the view read again) drops this one.
    if (!following_ || following_->generation != generation)
        return;
    const std::unique_ptr<FollowingCount> done = std::move(following_);
    done->thread.join();
    // The view was read again meanwhile, with its count.
    if (!count_follows_ || done->table != ctx_.selection.layout())
        return;
    db::DataControl& dc = data_control(done->table);
    if (!done->failure) {
        const qint64 shown_count = dc.record_count();
        if (dc.take_count(done->asked, done->counted)) {
            count_follows_ = false;
            // A Total that followed its count leaves the grid as it is.
            if (dc.record_count() != shown_count)
                emit view_refreshed(done->table);
            if (const auto wanted = std::exchange(current_after_count_, std::nullopt); wanted && dc.move_to_rowid(*wanted))
                emit current_row_changed(done->table);
            sum_grid();
            reach_asked_end(done->table);
            return;
        }
        // Written meanwhile: what was counted may be no longer so.
        if (start_following_count())
            return;
    }
    // Read here instead, where its failure is said as any view's is.
    query(Keep::Current);
    sum_grid();
}

EndBeforeCount::View AuctionViews::end_view(ViewTable grid)
{
    const db::DataControl& dc = data_control(grid);
    return {grid, dc.table(), dc.where(), dc.order_sql()};
}

void AuctionViews::ask_for_end(ViewTable grid, EndBeforeCount::Asked end, qint64 row)
{
    if (!count_following(grid))
        return;
    const bool waited = end_asked_.waits(grid);
    end_asked_.ask(end, end_view(grid), row);
    if (!waited)
        emit end_waiting(grid, true);
}

void AuctionViews::drop_asked_end(ViewTable grid)
{
    if (!end_asked_.waits(grid))
        return;
    end_asked_.drop();
    emit end_waiting(grid, false);
}

void AuctionViews::navigator_moved(ViewTable grid, bool to_last)
{
    drop_asked_end(grid);
    if (to_last)
        ask_for_end(grid, EndBeforeCount::Asked::last_row);
}

std::optional<qint64> AuctionViews::page_down(ViewTable grid, qint64 from, qint64 page_rows)
{
    drop_asked_end(grid);
    if (!count_following(grid))
        return std::nullopt;
    db::DataControl& dc = data_control(grid);
    const qint64 to = from + std::max<qint64>(1, page_rows);
    if (to >= dc.record_count() && dc.holds_first_rows_only()) {
        const qint64 held = dc.record_count();
        try {
            // A screen further than the page: the next page is read already.
            dc.read_further(to + 1 + db::DataControl::screen_rows,
                            [this, grid](qint64 first, qint64 end) { emit rows_joining(grid, first, end); });
        } catch (const db::DbError&) {
            // Not readable now: the count, when it comes, takes the page on.
        }
        if (dc.record_count() > held)
            emit rows_joined(grid);
    }
    if (to < dc.record_count() || !dc.holds_first_rows_only())
        return std::min(to, dc.record_count() - 1);
    ask_for_end(grid, EndBeforeCount::Asked::row, to);
    return dc.record_count() - 1;
}

void AuctionViews::reach_asked_end(ViewTable shown)
{
    if (end_asked_.asked() == EndBeforeCount::Asked::none || count_following(shown))
        return;
    const ViewTable asked_of = end_asked_.grid();
    const auto move = end_asked_.counted(end_view(shown), data_control(shown).record_count());
    emit end_waiting(asked_of, false);
    if (!move)
        return;
    if (move->to == EndBeforeCount::Asked::bottom) {
        emit asked_end_reached(shown, true);
        return;
    }
    // As the key would have moved: a row that stays (a box holds refused text) keeps the grid.
    if (move_to_row(shown, move->row))
        emit asked_end_reached(shown, false);
}

void AuctionViews::sum_grid()
{
    // The total comes with the count that is still to be read.
    if (count_follows_)
        return;
    total_ = core::Money();
    // The sites of the rows the total adds, when read with it.
    std::optional<std::vector<QVariantList>> sites;
    // A view whose query failed shows no rows and has said why; no total either.
    if (!last_query_failed_) {
        const QString table = table_name(ctx_.selection.layout());
        db::DataControl& dc = data_control(ctx_.selection.layout());
        std::optional<QVariant> sum;
        // The total read with the count serves while the rows are as they were.
        if (dc.table() == table && dc.where() == where_clause_) {
            sum = dc.sum_if_unchanged();
            sites = dc.sum_kinds_if_unchanged();
        }
        if (!sum) {
            try {
                sum = dc.read_sum(table, where_clause_);
            } catch (const db::DbError& e) {
                show_database_error(e);
            }
        }
        if (sum)
            total_ = core::Money::from_db(*sum);
    }
    core::TotalForm form;
    if (!last_query_failed_) {
        const ViewTable table = ctx_.selection.layout();
        try {
            form = sites ? total_currencies_.of(ctx_.db_main, table_name(table), *sites)
                               : total_currencies_.of(ctx_.db_main, table_name(table), where_clause_,
                                                      data_control(table).kinds_condition());
        } catch (const db::DbError& e) {
            show_database_error(e);
        }
    }
    ctx_.status_bar.show_total(QStringLiteral("Total: ") + form.text(total_, ctx_.locale));
}

void AuctionViews::refresh_grids()
{
    show_book_again();
}

void AuctionViews::show_rows_as_read()
{
    emit view_refreshed(ViewTable::seller);
    emit view_refreshed(ViewTable::Bidder);
}

bool AuctionViews::show_book_again()
{
    const ViewTable shown = ctx_.selection.layout();
    db::DataControl& dc = data_control(shown);
    // The buyer's bulk listing view keeps its edits unsaved; reading it
    // again would drop them, so it waits for the user's own save.
    const bool unsaved_bulk = shown == ViewTable::Bidder && where_clause_.sql.contains(QLatin1String("bulk_list"));
    if (unsaved_bulk && dc.dirty())
        return false;
    // Edits the book refused stay on screen: reading the rows again would drop them.
    if (!unsaved_bulk && !save_pending_edits())
        return false;
    // The hidden layout's rows are read again when it is shown; here its
    // grid only drops what it drew from them.
    emit view_refreshed(shown == ViewTable::seller ? ViewTable::Bidder : ViewTable::seller);
    const bool beside = std::exchange(written_beside_, false);
    const qint64 was_current = dc.has_current() ? dc.rowid_at(dc.current_index()) : -1;
    // A whole account written beside the window: counting a large view here
    // would hold the window as long again. Otherwise the count is read here
    // and, on a large view, its Total beside the window.
    if (beside)
        first_screen_only_ = true;
    const bool chosen = chosen_row_ && chosen_row_->table == shown;
    // The row the command chose is found by its place, not by the row current before.
    query(chosen ? Keep::Top : Keep::Current, Sum::beside);
    current_after_count_.reset();
    const qint64 wanted = chosen ? chosen_row_->rowid : was_current;
    if (chosen && !dc.move_to_rowid(wanted) && was_current >= 0)
        dc.move_to_rowid(was_current);
    // Only a view whose count is still to come may hold the row further on.
    if (count_follows_ && dc.holds_first_rows_only() && wanted >= 0 && !(dc.has_current() && dc.rowid_at(dc.current_index()) == wanted))
        current_after_count_ = wanted;
    // The count is read again; the status text stays the command's own.
    record_count_ = dc.record_count();
    emit current_row_changed(shown);
    sum_grid();
    show_status_list();
    if (ctx_.letters)
        ctx_.letters->show_letter_buttons();
    read_at_changes_ = ctx_.db_main.total_changes();
    if (beside)
        complete_first_query();
    return true;
}

void AuctionViews::command_ended()
{
    // A save the book refused during the command was named; its edits wait
    // for the next command, and a second box for them would say nothing new.
    if (std::exchange(save_refused_, false)) {
        chosen_row_.reset();
        return;
    }
    if (written_beside_ || ctx_.db_main.total_changes() != read_at_changes_)
        show_book_again();
    chosen_row_.reset();
}

void AuctionViews::command_chose_row(ViewTable table, qint64 rowid)
{
    db::DataControl& dc = data_control(table);
    if (!(dc.has_current() && dc.rowid_at(dc.current_index()) == rowid)) {
        save_pending(table);
        if (!dc.move_to_rowid(rowid))
            return;
        emit current_row_changed(table);
    }
    chosen_row_ = ChosenRow{table, rowid};
}

void AuctionViews::show_status_view_at(ViewTable table, qint64 rowid)
{
    if (apply_flt_chk_) {
        untick_free_filter();
        applied_filter_.clear();
    }
    status_condition_of_selection();
    chosen_row_ = ChosenRow{table, rowid};
    show_book_again();
}

void AuctionViews::current_row_written(ViewTable table)
{
    emit row_saved(table, data_control(table).current_index());
}

QStringList AuctionViews::status_entries() const
{
    return views::status_entries(ctx_.selection.layout());
}

QString AuctionViews::window_caption() const
{
    const QString start = ctx_.selection.seller_layout() ? QStringLiteral("SELLER AUCTIONS current Database Name - ")
                                                         : QStringLiteral("BIDDER AUCTIONS current Database Name - ");
    return start + ctx_.database_folder + ctx_.database_file_name;
}

void AuctionViews::show_status_list()
{
    emit status_list_changed(status_entries(), ctx_.selection.status);
}

QString AuctionViews::filter_now() const
{
    return QStringList{QLatin1String(free_filter_.filter_field().field), compare_text_, filter_value_}.join(QChar(0));
}

void AuctionViews::untick_free_filter()
{
    apply_flt_guard_ = true;
    apply_flt_chk_ = false;
    emit apply_filter_shown(false);
    apply_flt_guard_ = false;
}

void AuctionViews::Auction_type_lst_Click(const QString& layout)
{
    if (!ctx_.command_start.begin(core::CommandKind::moves))
        return;
    ctx_.selection.auction_type = layout;
    if (window_)
        window_->change_active_buttons();
    // Only a layout text of exactly "Bidder" is the buyer view here; any other
    // is the seller view (the rules elsewhere test for "Seller").
    switch_layout(layout == QLatin1String("Bidder") ? ViewTable::Bidder : ViewTable::seller);
}

void AuctionViews::switch_layout(ViewTable layout)
{
    // The status list always ends with the entries of the layout picked, also
    // when that layout was already shown; a status the layout lacks becomes "All Auctions".
    const QStringList entries = views::status_entries(layout);
    if (!entries.contains(ctx_.selection.status))
        ctx_.selection.status = all_auctions;
    emit status_list_changed(entries, ctx_.selection.status);
    // The status view replaces any free filter.
    untick_free_filter();
    if (window_)
        window_->add_remove_listbar_icons();
    select_ = layout;
    // A sort on a field the other table lacks would leave the view empty.
    for (const SortKey& k : order_.keys())
        if (!ctx_.db_main.has_column(table_name(layout), k.field)) {
            order_ = SortOrder::by_end_desc();
            break;
        }
    emit layout_shown(layout);
    if (window_) {
        window_->set_current_page(list_page);
        window_->set_page_enabled(listing_page, layout == ViewTable::seller);
        window_->set_window_caption(window_caption());
    }
    status_condition_of_selection();
    query(Keep::Top);
    if (window_)
        window_->tab_refresh();
    records_returned();
    sum_grid();
}

void AuctionViews::Auction_status_lst_Click(const QString& status)
{
    if (!ctx_.command_start.begin(core::CommandKind::moves)) {
        show_status_list();
        return;
    }
    ctx_.selection.status = status;
    const ViewTable shown = ctx_.selection.layout();
    emit grid_busy(shown, true);
    // The bulk listing view of the buyer layout keeps its rows unsaved.
    if (shown == ViewTable::seller || !where_clause_.sql.contains(QLatin1String("bulk_list")))
        save_data_changed();
    status_condition_of_selection();
    query(Keep::Top, Sum::beside);
    if (window_) {
        if (window_->current_page() == browser_page)
            window_->set_current_page(list_page);
        else
            window_->tab_refresh();
    }
    records_returned();
    sum_grid();
    emit grid_busy(shown, false);
    if (shown == ViewTable::Bidder && window_)
        window_->format_amount_panels();
    untick_free_filter();
    show_status_list();
}

void AuctionViews::site_lst_Click(const QString& site)
{
    if (!ctx_.command_start.begin(core::CommandKind::moves))
        return;
    ctx_.selection.site = site;
    untick_free_filter();
    Auction_status_lst_Click(ctx_.selection.status);
}

void AuctionViews::field_lst_select(const QString& text)
{
    free_filter_.field_lst_select(text);
}

void AuctionViews::Apply_flt_chk_Click(bool ticked)
{
    if (apply_flt_guard_)
        return;
    // The filter is a move, also after an earlier filter failed: the row's edits are saved first.
    if (!ctx_.command_start.begin(core::CommandKind::moves)) {
        emit apply_filter_shown(apply_flt_chk_);
        return;
    }
    apply_flt_chk_ = ticked;
    applied_filter_ = ticked ? filter_now() : QString();
    const ViewTable shown = ctx_.selection.layout();
    emit grid_busy(shown, true);
    save_data_changed();
    if (ticked) {
        bool unreadable = false;
        if (!free_filter_.field_in(shown)) {
            where_clause_ = no_rows();
        } else if (auto c = free_filter_.condition(compare_text_, filter_value_, ctx_.locale)) {
            where_clause_ = *c && db::SqlCondition{QStringLiteral("username = ? AND site = ?"),
                                                   {ctx_.selection.userid, ctx_.selection.site}};
        } else {
            unreadable = true;
            where_clause_ = no_rows();
        }
        query(Keep::Top);
        if (unreadable)
            show_syntax_error();
    } else {
        ctx_.selection.status = all_auctions;
        show_status_list();
        status_condition_of_selection();
        query(Keep::Top);
    }
    records_returned();
    sum_grid();
    if (window_) {
        window_->calculate_fee_display();
        window_->set_current_page(list_page);
    }
    emit grid_busy(shown, false);
    emit filter_value_focus_requested();
}

void AuctionViews::Filter_value_txt_KeyPress(int character_code)
{
    const bool tick = character_code == enter_key;
    // Enter runs the filter as it now stands: a new field or comparison with
    // the same value is another filter.
    if (tick == apply_flt_chk_ && !(tick && filter_now() != applied_filter_))
        return;
    emit apply_filter_shown(tick);
    Apply_flt_chk_Click(tick);
}

void AuctionViews::header_click(ViewTable grid, int column)
{
    if (!ctx_.command_start.begin(core::CommandKind::moves))
        return;
    sort_direction_ = sort_direction_ == QLatin1String("desc") ? QStringLiteral("asc") : QStringLiteral("desc");
    const bool descending = sort_direction_ == QLatin1String("desc");
    save_data_changed();
    if (auto order = column_sort(grid, column, descending))
        order_ = std::move(*order);
    query(Keep::Top);
    emit sorted(grid, column, descending);
    records_returned();
    sum_grid();
}

bool AuctionViews::move_to_row(ViewTable grid, qint64 row)
{
    db::DataControl& dc = data_control(grid);
    if (row == dc.current_index())
        return true;
    if (!ctx_.command_start.begin(core::CommandKind::moves))
        return false;
    save_pending(grid);
    dc.set_current_index(row);
    emit current_row_changed(grid);
    return true;
}

std::optional<AuctionViews::CellRefusal> AuctionViews::cell_refused(ViewTable grid, qint64 row, int column,
                                                                    const QVariant& value)
{
    const auto columns = grid_columns(grid);
    if (column < 0 || column >= int(columns.size()))
        return std::nullopt;
    const GridColumn& c = columns[size_t(column)];
    db::DataControl& rows = data_control(grid);
    const bool in_view = row >= 0 && row < rows.record_count();
    const QVariant old = in_view ? rows.row(row).value(QString::fromLatin1(c.field)) : QVariant();
    const QString sign = in_view ? row_currency_sign(rows.row(row)) : QString();
    if (typed_cell_value(c, value, ctx_.locale, old, sign))
        return std::nullopt;
    // The cells the advanced edit opens say it as the record page does;
    // the others as the old grid's conversion error, naming the column.
    if (locked_outside_advanced_edit(c))
        return CellRefusal{locked_cell_refusal(c, value.toString(), ctx_.locale, sign), cell_refusal_title(c)};
    return CellRefusal{cell_refusal(c, value.toString()), cell_refusal_title(c)};
}

QString AuctionViews::cell_refusal_title(const GridColumn& column)
{
    return locked_outside_advanced_edit(column) ? QStringLiteral("Invalid Entry") : QStringLiteral("Data Type Conversion Error");
}

bool AuctionViews::edit_cell(ViewTable grid, qint64 row, int column, const QVariant& value)
{
    const auto columns = grid_columns(grid);
    if (column < 0 || column >= int(columns.size()))
        return false;
    const GridColumn& c = columns[size_t(column)];
    // Text its column refuses is named at once, as the editor's own move.
    if (const auto refusal = cell_refused(grid, row, column, value)) {
        ctx_.prompter.critical(refusal->text, refusal->title);
        emit cell_value_refused(grid);
        return false;
    }
    // A cell edit stores: the current row's pending edits go first, and
    // nothing is stored (a Bulk List tick included) past a refused box; the
    // editor keeps its text meanwhile.
    if (!ctx_.command_start.begin(core::CommandKind::stores)) {
        emit cell_value_refused(grid);
        return false;
    }
    db::DataControl& rows = data_control(grid);
    const bool in_view = row >= 0 && row < rows.record_count();
    const QVariant old = in_view ? rows.row(row).value(QString::fromLatin1(c.field)) : QVariant();
    const QString sign = in_view ? row_currency_sign(rows.row(row)) : QString();
    const auto typed = typed_cell_value(c, value, ctx_.locale, old, sign);
    if (!typed)
        return false;
    if (!move_to_row(grid, row))
        return false;
    try {
        data_control(grid).set_value(QString::fromLatin1(c.field), *typed);
    } catch (const db::DbError& e) {
        return report_save_failure(e);
    }
    if (!save_pending(grid))
        return false;
    if (grid == ViewTable::seller && column == 0)
        ctx_.command_start.guarded(QStringLiteral("Bulk List"), [&] {
            emit bulk_list_cell_changed(row);
            seller_grid_bulk_edit_end(column);
        });
    // The view total follows a price typed in the grid, as it follows the panel's price box.
    if (c.format == ColumnFormat::currency && grid == ctx_.selection.layout())
        sum_grid();
    return true;
}

bool AuctionViews::cell_takes_typing(ViewTable grid, int column) const
{
    const auto columns = grid_columns(grid);
    if (column < 0 || column >= int(columns.size()))
        return false;
    const GridColumn& c = columns[size_t(column)];
    if (!locked_outside_advanced_edit(c))
        return true;
    return locked_box_open_ && locked_box_open_(grid, QString::fromLatin1(c.field));
}

void AuctionViews::seller_grid_bulk_edit_end(int column)
{
    if (column != 0 || !ctx_.listing_check_failed || !seller_.has_current())
        return;
    seller_.set_value(QStringLiteral("Bulk_list"), 0);
    save_pending(ViewTable::seller);
}

}
