/*
 * Builds a reports test fixture: a temporary book seeded with seller and bidder rows over three
 * accounts, a seller view on item T1, and thirteen layout names that all make the same small
 * report, whose fetch handler records each row's item in `printed`. Tests can switch the locale
 * (period dates and margins written as that locale writes them), set every money column to one
 * amount, and run a report node. A run waits for any background Save and for the page count, so
 * saved files and `printed` are complete when it returns.
 */
#include "report_fixture.h"

#include <QSet>
#include <mutex>

namespace gavelry::test {

namespace {

using report::Control;
using report::ControlKind;
using report::SectionKind;

// Labels show their own name as text and fields show none; every control is 240 high and, unless
// given, 1400 wide.
Control make(ControlKind kind, const QString& name, const QString& binding, double left, double width = 1400)
{
    Control c;
    c.kind = kind;
    c.name = name;
    c.binding = binding;
    c.text = kind == ControlKind::Label ? name : QString();
    c.left = left;
    c.width = width;
    c.height = 240;
    return c;
}

// Instances read their rows on threads of their own (the count, a Save, a
// page laid out): each keeps its own list and hands it over whole, under
// the lock every instance writing to `printed` shares.
std::unique_ptr<report::Report> fixture_layout(QStringList& printed, const std::shared_ptr<std::mutex>& lock)
{
    auto r = std::make_unique<report::Report>();
    report::Section& head = r->add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 600);
    for (const char* name : {"lblReportTitle", "txtUserid", "Label1", "Label2", "Label13", "Label4", "Label14", "Label15", "Label16", "date1", "date2"})
        head.add(make(ControlKind::Label, QString::fromLatin1(name), {}, 0));
    r->add_group_header(QStringLiteral("ghtitle"), QStringLiteral("Title"), 0);
    report::Section& d = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), 260);
    d.add(make(ControlKind::Field, QStringLiteral("txtTitle"), QStringLiteral("Title"), 0, 5000));
    Control price = make(ControlKind::Field, QStringLiteral("txtPrice"), QStringLiteral("Price"), 6000);
    price.money = true;
    price.format = QStringLiteral("$#,##0.00");
    d.add(price);
    r->add_group_footer(QStringLiteral("gftitle"), QStringLiteral("ghtitle"), 200);
    // `rows` is this instance's own list, shared by its two handlers; `printed` is held by
    // reference, so it must outlive every report made here.
    auto rows = std::make_shared<QStringList>();
    // Rows without an item column are recorded by Title. The whole list is copied under the lock
    // after each row, so a reader of `printed` sees one instance's rows up to some point, never
    // two instances interleaved.
    r->on_fetch_data = [&printed, lock, rows](report::Report& rep) {
        const db::Record& row = rep.row();
        *rows << (row.has_field(QStringLiteral("item")) ? row.value(QStringLiteral("item")) : row.value(QStringLiteral("Title"))).toString();
        const std::lock_guard hold(*lock);
        printed = *rows;
    };
    // A new run empties both lists, so rows from an earlier run of this instance are not kept.
    r->on_report_start = [&printed, lock, rows](report::Report&) {
        rows->clear();
        const std::lock_guard hold(*lock);
        printed.clear();
    };
    return r;
}

// Prices are in cents; seed_report_book multiplies them by 100 into the book's ten-thousandths, so
// 120450 is stored as 12045000, that is 1,204.50.
struct SellerRow {
    const char* item;
    const char* username;
    const char* site;
    const char* title;
    const char* end;
    qint64 price_cents;
    int completed, reserve_met, trans_comp, feedback, payment;
    const char* email;
    const char* id;
};

struct BidderRow {
    const char* item;
    const char* username;
    const char* id;
    const char* end;
    qint64 price_cents;
    int completed, trans_comp, feedback, payment;
};

}

void seed_report_book(db::Database& db)
{
    for (const char* account : {"tidewater", "other", "shop'n'save"})
        db.execute(QStringLiteral("INSERT INTO setup (Userid, name, address) VALUES (?, ?, ?)"),
                   {QString::fromUtf8(account), QStringLiteral("Name of ") + QString::fromUtf8(account), QStringLiteral("1 Quay")});
    // Values go in as bound parameters, so the apostrophes in an account and an email and the
    // quotes, comma and percent sign in titles reach the table as written; T4 has no price, T5 is
    // not completed, and end dates include the first second of Mar 1 and the last of Feb 28.
    const SellerRow rows[] = {
        {"T1", "tidewater", "eBay", "Ming bowl", "2026-02-14 00:00:00", 120450, 1, 1, 0, 0, 0, "a@x.example", "buyerA"},
        {"T2", "tidewater", "eBayUK", "Ming bowl", "2026-02-28 23:59:59", 5000, 1, 1, 1, 0, 1, "a@x.example", "buyerA"},
        {"T3", "tidewater", "eBay", "Vase", "2026-03-01 00:00:00", 3000, 1, 1, 1, 1, 1, "b@x.example", "buyerB"},
        {"T4", "tidewater", "eBay", "Vase", "2026-02-20 10:00:00", 0, 1, 1, 0, 0, 0, "", "No Bids"},
        {"T5", "tidewater", "eBay", "Lamp", "2026-02-15 09:00:00", 0, 0, 0, 0, 0, 0, "", ""},
        {"O1", "other", "eBay", "Ming bowl", "2026-02-16 12:00:00", 9900, 1, 1, 0, 0, 0, "a@x.example", "buyerA"},
        {"S1", "shop'n'save", "eBay", "Ming \"export\" bowl, 50%", "2026-02-17 12:00:00", 2500, 1, 1, 1, 0, 1, "c'o@x.example", "buyerC"},
        {"S2", "shop'n'save", "eBay", "Ming \"export\" bowl, 50% extra", "2026-02-18 12:00:00", 100, 1, 1, 1, 0, 1, "c@x.example", "buyerC"},
        {"S3", "other", "eBay", "Ming \"export\" bowl, 50%", "2026-02-19 12:00:00", 700, 1, 1, 1, 0, 1, "c@x.example", "buyerC"},
    };
    for (const SellerRow& r : rows)
        db.execute(QStringLiteral("INSERT INTO seller (item, username, site, Title, \"End\", Price, Completed, Reserve_met, Trans_comp, "
                                  "Feedback, Payment, Email, Id, Address) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                   {QString::fromUtf8(r.item), QString::fromUtf8(r.username), QString::fromUtf8(r.site), QString::fromUtf8(r.title),
                    QString::fromUtf8(r.end), r.price_cents * 100, r.completed, r.reserve_met, r.trans_comp, r.feedback, r.payment,
                    QString::fromUtf8(r.email), QString::fromUtf8(r.id), QStringLiteral("Buyer street")});
    // Bidder rows belong to tidewater only; B3's Id differs from its username, unlike B1 and B2.
    const BidderRow bids[] = {
        {"B1", "tidewater", "tidewater", "2026-02-20 10:00:00", 1000, 1, 0, 0, 1},
        {"B2", "tidewater", "tidewater", "2026-02-21 10:00:00", 2000, 1, 1, 0, 1},
        {"B3", "tidewater", "someone", "2026-02-22 10:00:00", 500, 1, 1, 0, 1},
    };
    for (const BidderRow& b : bids)
        db.execute(QStringLiteral("INSERT INTO Bidder (Item, username, Id, \"End\", Price, Completed, Trans_comp, Feedback, Payment) "
                                  "VALUES (?,?,?,?,?,?,?,?,?)"),
                   {QString::fromUtf8(b.item), QString::fromUtf8(b.username), QString::fromUtf8(b.id), QString::fromUtf8(b.end),
                    b.price_cents * 100, b.completed, b.trans_comp, b.feedback, b.payment});
}

// All thirteen names share one mutex, and each create() builds a fresh instance of the same layout
// writing into `printed`.
void register_fixture_layouts(reports::LayoutRegistry& layouts, QStringList& printed)
{
    const auto lock = std::make_shared<std::mutex>();
    for (const char* name : {"invoice", "maillabelreport", "contactsummary_1", "contactsummary_2", "auction_detail", "days_ended",
                             "sale2datesfull", "purch2datesfull", "purch2datessum", "profit100", "profit100combined", "feedback",
                             "feedback_bidder"})
        layouts.add(QString::fromLatin1(name), [&printed, lock] { return fixture_layout(printed, lock); });
}

// After seeding and registering the layouts it fixes the user, a US English locale and the book
// clock at 10:00 on 2026-02-28, so runs do not read the real time; the seller view is then loaded
// and T1 selected.
ReportFixture::ReportFixture() : seller(book.db()), runner(book.context(), layouts, &seller)
{
    seed_report_book(book.db());
    register_fixture_layouts(layouts, printed);
    book.context().selection.userid = QStringLiteral("tidewater");
    book.context().locale = QLocale(QLocale::English, QLocale::UnitedStates);
    book.context().locale_strings = core::read_locale_strings(book.context().locale);
    book.clock.set(QDateTime(QDate(2026, 2, 28), QTime(10, 0)));
    seller.set_record_source(QStringLiteral("seller"));
    seller.refresh();
    select_seller_row(QStringLiteral("T1"));
}

void ReportFixture::select_seller_row(const QString& item)
{
    // A linear scan; an item that is not present leaves the current row as it was.
    for (qint64 i = 0; i < seller.record_count(); ++i)
        if (seller.row(i).value(QStringLiteral("item")).toString() == item) {
            seller.set_current_index(i);
            return;
        }
}

void ReportFixture::use_locale(const QLocale& locale)
{
    book.context().locale = locale;
    book.context().locale_strings = core::read_locale_strings(locale);
    // Short date formats differ by locale, so the period texts (Feb 1 to Feb 28) are rewritten in
    // the new one; margins take its decimal separator too, 0.50 in English and 0,50 in German,
    // with the first two at 0.25.
    start_text = locale.toString(QDate(2026, 2, 1), QLocale::ShortFormat);
    end_text = locale.toString(QDate(2026, 2, 28), QLocale::ShortFormat);
    for (QString& m : margins)
        m = locale.toString(0.5, 'f', 2);
    margins[0] = margins[1] = locale.toString(0.25, 'f', 2);
}

// Amounts are in ten-thousandths: 12300 is 1.23. Every money binding of every registered layout is
// cut to its last dotted part in lower case, so a binding such as seller.Price matches the Price
// column, which is then set on every row of seller and Bidder alike.
void ReportFixture::every_amount(qint64 ten_thousandths)
{
    QSet<QString> bound;
    for (const QString& name : layouts.names()) {
        auto r = layouts.create(name);
        for (const report::Section& s : r->sections())
            for (const report::Control& c : s.controls)
                if (c.money && !c.binding.isEmpty())
                    bound.insert(c.binding.section(u'.', -1).toLower());
    }
    db::Database& db = book.db();
    for (const char* table : {"seller", "Bidder"})
        for (const db::Record& column : db.rows(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table)))) {
            const QString name = column.value(QStringLiteral("name")).toString();
            if (bound.contains(name.toLower()))
                db.execute(QStringLiteral("UPDATE %1 SET \"%2\" = ?").arg(QLatin1String(table), name), {ten_thousandths});
        }
    // The seller view is reloaded so it shows the new amounts, and T1 is chosen again.
    seller.refresh();
    select_seller_row(QStringLiteral("T1"));
}

reports::ReportPageInput ReportFixture::input(int node) const
{
    return reports::ReportPageInput{node, start_text, end_text, margins};
}

reports::ReportRunResult ReportFixture::run(int node)
{
    // Emptied first so `printed` holds only this run's rows.
    printed.clear();
    reports::ReportRunResult r = runner.select_report(input(node));
    // A Save runs in the background: its file is there once it ends.
    if (r.save)
        runner.tell_saved(r.save->wait(), r.save_path);
    // The viewer's count runs in the background: its rows are read once it ends.
    if (r.pages)
        r.pages->page_count();
    last_layout = r.layout;
    return r;
}

// Only null siteid values become 0, in both tables; rows that already have a site id keep it.
void ReportFixture::on_ebay_us()
{
    for (const char* table : {"seller", "Bidder"})
        book.db().execute(QStringLiteral("UPDATE %1 SET siteid = 0 WHERE siteid IS NULL").arg(QLatin1String(table)));
}

}
