#include "seller_window.h"

#include "lister/widgets/lister_page.h"
#include "mainwindow/pages.h"
#include "platform/db/database.h"
#include "platform/secrets/file_secret_store.h"
#include "sellerimport/import_failure.h"
#include "submit/request_text.h"
#include "support/book_lock.h"
#include "support/fake_ebay/fake_ebay_responders.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <future>
#include <mutex>
#include <thread>
#include <memory>
#include <optional>

using namespace gavelry;
using namespace gavelry::test::seller_list_bar;

namespace {

const QString seller = QStringLiteral("marlowe_and_finch");
const std::string ebay_token = "AgAAAA**marlowe&finch==";
const QString title = QStringLiteral("Victorian walnut writing slope, brass bound, inkwells and secret drawer, c.1870");
const QString first_sent = QStringLiteral("eBay holds the listing as it was first sent: changes made since were not sent.");

// A listing whose answer eBay gave but the seller never got, sent again on
// another road, in the window main composes with the fake eBay on loopback.
class LostAnswerRoads : public test::SellerWindow {
public:
    LostAnswerRoads() : SellerWindow(seller, ebay_token) {}

    qint64 fill_listing()
    {
        const qint64 rowid =
            add_listing({title, QStringLiteral("38199"), QStringLiteral("325.00"), QStringLiteral("1"),
                         QStringLiteral("Rosewood interior, original leather writing surface; one hinge renewed.")},
                        Qt::Key_Tab);
        click("gallery_opt_0");
        open_lister_tab("shipping_tab");
        click("shipping_cost_opt_1");
        key_in("Ipurhase_S_and_H_txt", QStringLiteral("28.00"), Qt::Key_Tab);
        return rowid;
    }
    // The row current again, as the seller finds it among the unsubmitted.
    void find_row(qint64 rowid)
    {
        show_status(QStringLiteral("Unsubmitted Auctions"));
        select_row(rowid);
    }
    void preview() { ASSERT_TRUE(preview_auction()) << shown_texts(); }
    // Validate/Post Listing, Yes to the fee question.
    void validate_and_post()
    {
        preview();
        book.prompter.answers = {core::PromptAnswer::Yes};
        listing_button(1).trigger();
        QApplication::processEvents();
    }
    void bulk_listing_item()
    {
        preview();
        listing_button(2).trigger();
        QApplication::processEvents();
    }
    // Every UUID sent for a listing, on either API.
    std::vector<std::string> uuids_sent()
    {
        std::vector<std::string> uuids;
        for (const auto& r : ebay.requests_for("AddItem")) {
            const std::string trading = r.body_value("//Item/UUID");
            uuids.push_back(trading.empty() ? r.body_value("/request/UUID") : trading);
        }
        return uuids;
    }
    QByteArray results_page()
    {
        QFile page(ctx().database_folder + QStringLiteral("/validateitem_bulk.html"));
        return page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
    }
};

// The roads a listing goes out on: what the seller presses for each.
enum class Road { validate_post, tag_and_run, tag_again_and_run };

const char* name_of(Road road)
{
    switch (road) {
    case Road::validate_post: return "Validate/Post Listing";
    case Road::tag_and_run: return "Bulk Listing Item and Submit Bulk Auctions";
    case Road::tag_again_and_run: return "Bulk Listing Item again and Submit Bulk Auctions";
    }
    return "";
}

}

// eBay listed the item on one road and its answer was lost; the seller then
// sends it on another road (or tags it again), having changed the starting
// bid. eBay refuses the row's one UUID (488) naming its listing: the item is
// listed once, the row records eBay's number, and the seller is told that
// eBay holds it as first sent.
TEST_F(LostAnswerRoads, ALostAnswerOnOneRoadIsRecordedNotListedAgainOnTheOther)
{
    const struct {
        Road lost;
        Road retry;
    } cases[] = {
        {Road::validate_post, Road::tag_and_run},
        {Road::tag_and_run, Road::validate_post},
        {Road::tag_and_run, Road::tag_again_and_run},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.lost)) + ", then " + name_of(c.retry));
        ebay.clear_requests();
        book.prompter.shown.clear();
        const qint64 rowid = fill_listing();
        const auto send = [&](Road road) {
            if (road == Road::validate_post) {
                validate_and_post();
                return;
            }
            bulk_listing_item();
            ASSERT_EQ(stored(rowid, "Bulk_list").toInt(), 1) << shown_texts();
            submit_bulk();
        };
        // The answer to the listing is lost after eBay listed it.
        ebay.fail({.mode = c.lost == Road::validate_post ? fake_ebay::FailureMode::TruncatedBody : fake_ebay::FailureMode::CutXml,
                   .call = "AddItem"});
        send(c.lost);
        ASSERT_EQ(uuids_sent().size(), 1u) << shown_texts();
        ASSERT_EQ(listed_on_ebay(title.toStdString()), 1) << "eBay listed it";
        const std::string uuid = uuids_sent()[0];
        ASSERT_EQ(uuid.size(), 32u);
        const std::string listed = ebay.state().listed_uuids.at(uuid);
        EXPECT_TRUE(stored(rowid, "item").isNull()) << "the answer never came";
        EXPECT_EQ(stored(rowid, "pending").toInt(), 1);

        find_row(rowid);
        show_page(mainwindow::lister_page);
        key_in("Minbid_txt_2", QStringLiteral("295.00"), Qt::Key_Tab);
        book.prompter.shown.clear();
        send(c.retry);

        const auto uuids = uuids_sent();
        ASSERT_EQ(uuids.size(), 2u) << shown_texts();
        EXPECT_EQ(uuids[1], uuid) << "the row's one UUID";
        EXPECT_EQ(listed_on_ebay(title.toStdString()), 1) << "listed once";
        EXPECT_EQ(stored(rowid, "item").toString().toStdString(), listed) << shown_texts();
        EXPECT_EQ(stored(rowid, "pending").toInt(), 0);
        EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 0);
        EXPECT_TRUE(stored(rowid, "post_uuid").isNull()) << "answered: the next listing is a new one";
        if (c.retry == Road::validate_post) {
            EXPECT_TRUE(ctx().status_bar.status().contains(QString::fromStdString(listed))) << ctx().status_bar.status().toStdString();
            EXPECT_TRUE(ctx().status_bar.status().contains(first_sent)) << ctx().status_bar.status().toStdString();
        } else {
            const QByteArray page = results_page();
            EXPECT_TRUE(page.contains(QByteArray::fromStdString(listed))) << page.toStdString();
            EXPECT_TRUE(page.contains(first_sent.toUtf8())) << page.toStdString();
        }
        // Listed and answered, the same row listed afresh goes under a new UUID.
        ebay.edit([&](fake_ebay::State& s) { s.items.clear(); });
        book.db().execute(QStringLiteral("UPDATE seller SET item = NULL, pending = 1 WHERE rowid = ?"), {rowid});
        ctx().views->seller().refresh();
        find_row(rowid);
        validate_and_post();
        ASSERT_EQ(uuids_sent().size(), 3u) << shown_texts();
        EXPECT_NE(uuids_sent()[2], uuid);
        EXPECT_EQ(listed_on_ebay(title.toStdString()), 1);
        ebay.edit([&](fake_ebay::State& s) { s.items.clear(); });
    }
}

// Submit Bulk Auctions, and the answer to the row's AddItem is lost: dropped
// halfway, an HTTP 500, or XML cut off (eBay listed the item in the first
// and last). The results page and the status say eBay may have listed it, in
// no parser's words; the row stays tagged, and the next run records eBay's
// listing (488 on the row's one UUID) or lists it, once.
TEST_F(LostAnswerRoads, ABulkRowWhoseAnswerWasLostSaysEbayMayHaveListedIt)
{
    const struct {
        const char* name;
        fake_ebay::FailureMode mode;
        bool listed_by_first;
    } cases[] = {
        {"the connection dropped", fake_ebay::FailureMode::TruncatedBody, true},
        {"HTTP 500", fake_ebay::FailureMode::Http500, false},
        {"cut XML", fake_ebay::FailureMode::CutXml, true},
    };
    const QString may_have = sellerimport::ebay_may_have_done_it();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ebay.clear_requests();
        book.prompter.shown.clear();
        const qint64 rowid = fill_listing();
        bulk_listing_item();
        ASSERT_EQ(stored(rowid, "Bulk_list").toInt(), 1) << shown_texts();

        ebay.fail({.mode = c.mode, .call = "AddItem"});
        submit_bulk();
        ASSERT_EQ(uuids_sent().size(), 1u) << shown_texts();
        ASSERT_EQ(listed_on_ebay(title.toStdString()), c.listed_by_first ? 1 : 0);
        const QByteArray page = results_page();
        const QString status = ctx().status_bar.status();
        EXPECT_TRUE(page.contains(may_have.toUtf8())) << page.toStdString();
        EXPECT_TRUE(status.contains(title)) << status.toStdString();
        EXPECT_TRUE(status.contains(may_have)) << status.toStdString();
        for (const char* parser : {"at byte", "Error parsing", "not an XML document"}) {
            EXPECT_FALSE(page.contains(parser)) << parser;
            EXPECT_FALSE(status.contains(QLatin1String(parser))) << parser;
        }
        EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 1) << "kept for the next run";
        EXPECT_TRUE(stored(rowid, "item").isNull());

        book.prompter.shown.clear();
        submit_bulk();
        const auto uuids = uuids_sent();
        ASSERT_EQ(uuids.size(), 2u) << shown_texts();
        EXPECT_EQ(uuids[1], uuids[0]) << "the row's one UUID";
        EXPECT_EQ(listed_on_ebay(title.toStdString()), 1) << "listed once";
        const std::string listed = ebay.state().listed_uuids.at(uuids[0]);
        EXPECT_EQ(stored(rowid, "item").toString().toStdString(), listed) << shown_texts();
        EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 0);
        EXPECT_FALSE(ctx().status_bar.status().contains(may_have)) << "the run went to its end";
        ebay.edit([&](fake_ebay::State& s) { s.items.clear(); });
    }
}

namespace {

// The program started again over the same book and settings: a new context
// and window, as the seller finds them after a restart.
struct Restarted {
    Restarted(test::TempBook& book, const QString& account)
        : ctx(book.settings, book.prompter, book.clock, book.status_bar, book.folder(), QStringLiteral("/lv.mdb"),
              db::Database::open_existing(book.path()))
    {
        ctx.secret_store = std::make_unique<secrets::FileSecretStore>(book.folder() + QStringLiteral("/secrets"));
        ctx.locale = book.context().locale;
        ctx.locale_strings = book.context().locale_strings;
        composed.emplace(ctx);
        composed->window.resize(1366, 768);
        composed->open();
        test::pick_account(composed->window, account);
        composed->window.show();
        QApplication::setActiveWindow(&composed->window);
    }

    // "All Auctions", and a click on the row in the seller grid.
    void select_row(qint64 rowid)
    {
        mainwindow::frmmainfrm& window = composed->window;
        QComboBox& status = *window.view_bar().Auction_status_lst;
        status.setCurrentIndex(status.findText(QStringLiteral("All Auctions")));
        emit status.activated(status.currentIndex());
        test::click_seller_row(window, rowid);
    }

    core::AppContext ctx;
    std::optional<test::ComposedWindow> composed;
};

}

// A relist whose answer was lost, the program started again, and Relist
// Auction once more: the relist's UUID was kept in the book, so eBay refuses
// it (488) naming the relisted item, which the seller is told; the item is
// relisted once.
TEST_F(LostAnswerRoads, ARelistWhoseAnswerWasLostIsNotMadeAgainAfterARestart)
{
    fake_ebay::ItemSpec unsold;
    unsold.item_id = "150000000733";
    unsold.title = title.toStdString();
    unsold.start_price = unsold.current_price = "325.00";
    ebay.add_items({unsold});
    click_list_bar(import_wizard_item);
    const QVariant rowid = book.db().scalar(QStringLiteral("SELECT rowid FROM seller WHERE item = ?"), {QString::fromStdString(unsold.item_id)});
    ASSERT_TRUE(rowid.isValid()) << shown_texts();
    show_status(QStringLiteral("All Auctions"));
    select_row(rowid.toLongLong());

    ebay.fail({.mode = fake_ebay::FailureMode::TruncatedBody, .call = "RelistItem"});
    click_list_bar(relist_item);
    ASSERT_EQ(ebay.requests_for("RelistItem").size(), 1u) << shown_texts();
    ASSERT_EQ(listed_on_ebay(title.toStdString()), 2) << "eBay relisted it";
    const std::string uuid = ebay.requests_for("RelistItem")[0].body_value("//Item/UUID");
    ASSERT_EQ(uuid.size(), 32u);
    const std::string relisted = ebay.state().listed_uuids.at(uuid);

    window().hide();
    Restarted again(book, seller);
    again.select_row(rowid.toLongLong());
    book.prompter.shown.clear();
    again.composed->click_list_bar(relist_item.first, relist_item.second);

    const auto sent = ebay.requests_for("RelistItem");
    ASSERT_EQ(sent.size(), 2u) << shown_texts();
    EXPECT_EQ(sent[1].body_value("//Item/UUID"), uuid);
    EXPECT_EQ(listed_on_ebay(title.toStdString()), 2) << "relisted once";
    EXPECT_TRUE(book.prompter.shown.empty()) << shown_texts();
    const QString status = ctx().status_bar.status();
    EXPECT_TRUE(status.contains(QString::fromStdString(relisted))) << status.toStdString();
    EXPECT_TRUE(status.contains(first_sent)) << status.toStdString();
    EXPECT_EQ(stored(rowid.toLongLong(), "item").toString().toStdString(), unsold.item_id) << "a relist leaves the row's number";

    // Answered, the next relist is a new one.
    again.composed->click_list_bar(relist_item.first, relist_item.second);
    ASSERT_EQ(ebay.requests_for("RelistItem").size(), 3u) << shown_texts();
    EXPECT_NE(ebay.requests_for("RelistItem")[2].body_value("//Item/UUID"), uuid);
    EXPECT_EQ(listed_on_ebay(title.toStdString()), 3);
}

namespace {

// Another program's connection that takes the book's write lock when asked
// (from the fake eBay's thread), and holds it until this ends.
class BookTakenOnAnswer {
public:
    explicit BookTakenOnAnswer(const QString& path)
        : thread_([this, path] {
              take_.get_future().wait();
              const test::HeldBookLock lock(path);
              taken_.set_value();
              release_.get_future().wait();
          })
    {
    }
    ~BookTakenOnAnswer()
    {
        take();
        release_.set_value();
        thread_.join();
    }
    // Returns once the lock is held; only the first call takes it.
    void take()
    {
        std::call_once(asked_, [this] {
            take_.set_value();
            taken_.get_future().wait();
        });
    }

private:
    std::promise<void> take_;
    std::promise<void> taken_;
    std::promise<void> release_;
    std::once_flag asked_;
    std::thread thread_;
};

}

// The first bulk run after the program started lists the item while another
// program holds the book: the clock offset cannot be stored, nor the row
// written. The seller is told what eBay did, in the program's words, and the
// next run, with the book free, records the listing without listing again.
TEST_F(LostAnswerRoads, TheFirstRunUnderALockedBookSaysWhatEbayListed)
{
    const qint64 rowid = fill_listing();
    bulk_listing_item();
    ASSERT_EQ(stored(rowid, "Bulk_list").toInt(), 1) << shown_texts();
    ASSERT_FALSE(ctx().clock_offset_taken) << "no eBay answer read since the start";
    {
        // Another program takes the book as eBay lists the item, and holds it until the run has ended.
        BookTakenOnAnswer other(book.path());
        ebay.set_responder("AddItem", [&other, built_in = fake_ebay::built_in_responders().at("AddItem")](
                                          const fake_ebay::Call& call, fake_ebay::State& state) {
            fake_ebay::Reply reply = built_in(call, state);
            other.take();
            return reply;
        });
        submit_bulk();
    }
    ebay.set_responder("AddItem", fake_ebay::built_in_responders().at("AddItem"));
    ASSERT_EQ(uuids_sent().size(), 1u) << shown_texts();
    const std::string listed = ebay.state().listed_uuids.at(uuids_sent()[0]);
    // The results page the run ends on says it for the row.
    const QByteArray page = results_page();
    EXPECT_TRUE(page.contains(QStringLiteral("eBay listed the item as number %1, but the book could not record it: the book is "
                                             "in use by another program.")
                                  .arg(QString::fromStdString(listed))
                                  .toUtf8()))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<td>%1</td>").arg(QString::fromStdString(listed)).toUtf8()))
        << "the row's Item # is eBay's number";
    for (const char* raw : {"database is locked", "UPDATE", "Misc"}) {
        EXPECT_FALSE(ctx().status_bar.status().contains(QLatin1String(raw))) << raw;
        EXPECT_FALSE(page.contains(raw)) << raw;
    }
    EXPECT_TRUE(stored(rowid, "item").isNull());
    EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 1);
    EXPECT_FALSE(ctx().clock_offset_taken) << "measured by the next answer";

    submit_bulk();
    EXPECT_EQ(uuids_sent().size(), 2u);
    EXPECT_EQ(listed_on_ebay(title.toStdString()), 1);
    EXPECT_EQ(stored(rowid, "item").toString().toStdString(), listed);
    EXPECT_EQ(stored(rowid, "pending").toInt(), 0);
    EXPECT_TRUE(ctx().clock_offset_taken);
}

namespace {

// What happens between a lost answer and its retry.
enum class Between { import_wizard, quick_import, import_without_uuid, site_changed, site_changed_record_unread };

const char* name_of(Between between)
{
    switch (between) {
    case Between::import_wizard: return "the Import Wizard";
    case Between::quick_import: return "Quick Import (Changed)";
    case Between::import_without_uuid: return "the Import Wizard with eBay's items carrying no UUID";
    case Between::site_changed: return "Country Location changed to United Kingdom";
    case Between::site_changed_record_unread:
        return "Country Location changed to United Kingdom, and eBay's record of the item cannot be read (GetItem fails)";
    }
    return "";
}

constexpr std::pair<int, int> quick_import_item{1, 3};
constexpr std::pair<int, int> get_auction_details_item{1, 6};

}

// A listing on the US site whose answer was lost (HTTP 500 once eBay listed
// it), then an import or a change of site on the Lister, then the retry on
// the same road. eBay holds the item once; the book holds it on one row, the
// row the seller made, with eBay's site (an import files the item on the
// waiting row by its UUID, takes it out of the bulk collection, records its
// attempt and says so; a row an import could not tell apart is joined into
// it by the retry), the site first sent when eBay's record cannot be read;
// and Relist sends the item's own site and currency.
TEST_F(LostAnswerRoads, AnImportOrASiteChangeBeforeTheRetryLeavesOneRowAsEbayHoldsIt)
{
    const Road roads[] = {Road::validate_post, Road::tag_and_run};
    const Between betweens[] = {Between::import_wizard, Between::quick_import, Between::import_without_uuid,
                                Between::site_changed, Between::site_changed_record_unread};
    for (const Road road : roads) {
        for (const Between between : betweens) {
            SCOPED_TRACE(std::string(name_of(road)) + ", " + name_of(between) + ", the retry");
            ebay.clear_requests();
            book.prompter.shown.clear();
            const qint64 rowid = fill_listing();
            ASSERT_EQ(w<QComboBox>("country_loc_combo").currentText(), QStringLiteral("United States"));
            const auto send = [&] {
                if (road == Road::validate_post) {
                    validate_and_post();
                    return;
                }
                submit_bulk();
            };
            if (road == Road::tag_and_run) {
                bulk_listing_item();
                ASSERT_EQ(stored(rowid, "Bulk_list").toInt(), 1) << shown_texts();
            }
            ebay.fail({.mode = fake_ebay::FailureMode::Http500AfterWork, .call = "AddItem"});
            send();
            ASSERT_EQ(uuids_sent().size(), 1u) << shown_texts();
            ASSERT_EQ(listed_on_ebay(title.toStdString()), 1) << "eBay listed it";
            const std::string uuid = uuids_sent()[0];
            const QString listed = QString::fromStdString(ebay.state().listed_uuids.at(uuid));
            ASSERT_TRUE(stored(rowid, "item").isNull()) << "the answer never came";
            EXPECT_FALSE(stored(rowid, "post_siteid").isNull()) << "the site first sent, kept with the attempt";
            EXPECT_EQ(stored(rowid, "post_siteid").toInt(), 0);
            EXPECT_EQ(stored(rowid, "post_length").toString(), QStringLiteral("7"));
            // Nothing to get for a row whose number never came: the seller is told why.
            show_status(QStringLiteral("All Auctions"));
            select_row(rowid);
            book.prompter.shown.clear();
            click_list_bar(get_auction_details_item);
            ASSERT_EQ(book.prompter.shown.size(), 1u) << shown_texts();
            EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Get Auction Details"));
            EXPECT_TRUE(book.prompter.shown[0].text.contains(QStringLiteral("eBay's answer to its listing was lost")))
                << shown_texts();
            book.prompter.shown.clear();
            const auto rows_of_item = [&] {
                return book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE item = ?"), {listed}).toInt();
            };

            switch (between) {
            case Between::import_without_uuid:
                ebay.edit([](fake_ebay::State& s) {
                    for (auto& item : s.items)
                        if (const auto at = item.xml.find("<UUID>"); at != std::string::npos)
                            item.xml.erase(at, item.xml.find("</UUID>") + 7 - at);
                });
                [[fallthrough]];
            case Between::import_wizard:
                click_list_bar(import_wizard_item);
                break;
            case Between::quick_import: click_list_bar(quick_import_item); break;
            case Between::site_changed_record_unread:
                ebay.fail({.mode = fake_ebay::FailureMode::Http500, .call = "GetItem", .times = -1});
                [[fallthrough]];
            case Between::site_changed:
                show_status(QStringLiteral("All Auctions"));
                select_row(rowid);
                open_lister_tab("schedule_tab");
                key_in("country_loc_combo", QStringLiteral("United Kingdom"), Qt::Key_Tab);
                break;
            }
            if (between == Between::import_without_uuid) {
                ASSERT_EQ(rows_of_item(), 1) << "an import that cannot tell files the item on a row of its own";
                ASSERT_TRUE(stored(rowid, "item").isNull());
            }
            // An import that knows the item by its UUID files it on the waiting row.
            const bool filed = between == Between::import_wizard || between == Between::quick_import;
            if (filed) {
                EXPECT_EQ(stored(rowid, "item").toString(), listed) << "filed on the waiting row " << shown_texts();
                EXPECT_EQ(rows_of_item(), 1);
                EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 0) << "listed: out of the bulk collection";
                EXPECT_TRUE(stored(rowid, "post_uuid").isNull()) << "recorded by the import";
                EXPECT_TRUE(stored(rowid, "post_siteid").isNull());
                // The import says what it recorded, and that eBay holds it as first sent.
                const auto told = std::find_if(book.prompter.shown.begin(), book.prompter.shown.end(),
                                               [](const auto& s) { return s.title == QStringLiteral("Listings Recorded"); });
                ASSERT_NE(told, book.prompter.shown.end()) << shown_texts();
                EXPECT_TRUE(told->text.contains(QStringLiteral("Item Number ") + listed)) << told->text.toStdString();
                EXPECT_TRUE(told->text.contains(first_sent)) << told->text.toStdString();
            }

            show_status(QStringLiteral("All Auctions"));
            select_row(rowid);
            book.prompter.shown.clear();
            // Recorded by the import, the listing is not posted again; the
            // bulk run has nothing tagged. Every other retry meets 488.
            const bool retried = !filed;
            if (retried || road == Road::tag_and_run)
                send();
            ebay.clear_failures();
            const auto uuids = uuids_sent();
            ASSERT_EQ(uuids.size(), retried ? 2u : 1u) << shown_texts();
            if (retried) {
                EXPECT_EQ(uuids[1], uuid) << "the row's one UUID";
            }
            if (between == Between::site_changed || between == Between::site_changed_record_unread) {
                const auto retry = ebay.requests_for("AddItem").back();
                EXPECT_EQ(road == Road::validate_post ? retry.body_value("//Item/Site") : retry.body_value("/request/SiteId"),
                          road == Road::validate_post ? "UK" : "3")
                    << "the retry went with the Lister's new site";
            }
            EXPECT_EQ(listed_on_ebay(title.toStdString()), 1) << "listed once";
            EXPECT_EQ(rows_of_item(), 1) << "one row for the item";
            EXPECT_EQ(stored(rowid, "item").toString(), listed) << shown_texts();
            // The site the item is on: eBay's, or the one first sent, never the Lister's later one.
            const QVariant site = stored(rowid, filed ? "siteid" : "Bulk_list_siteid");
            ASSERT_FALSE(site.isNull());
            EXPECT_EQ(site.toInt(), 0) << "eBay's site, not the Lister's later one";
            EXPECT_TRUE(stored(rowid, "siteid").isNull() || stored(rowid, "siteid").toInt() == 0);
            EXPECT_EQ(stored(rowid, "Length").toString(), QStringLiteral("7"));
            EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 0);
            if (!retried) {
                if (road == Road::tag_and_run) {
                    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("No auctions are tagged for bulk listing."));
                }
            } else if (road == Road::validate_post) {
                EXPECT_TRUE(ctx().status_bar.status().contains(first_sent)) << ctx().status_bar.status().toStdString();
            } else {
                EXPECT_TRUE(results_page().contains(first_sent.toUtf8()));
            }
            if (retried) {
                EXPECT_TRUE(stored(rowid, "post_uuid").isNull()) << "answered";
            }

            // Relist Auction sends the item in its own currency.
            show_status(QStringLiteral("All Auctions"));
            select_row(rowid);
            click_list_bar(relist_item);
            const auto relists = ebay.requests_for("RelistItem");
            ASSERT_EQ(relists.size(), 1u) << shown_texts();
            EXPECT_EQ(relists[0].body_value("//Item/ItemID"), listed.toStdString());
            EXPECT_EQ(relists[0].body_value("//Item/Currency"), "USD");
            EXPECT_EQ(relists[0].header("X-EBAY-API-SITEID"), "0");

            // The next case starts from the account's own site and an empty eBay.
            open_lister_tab("schedule_tab");
            if (w<QComboBox>("country_loc_combo").currentText() != QStringLiteral("United States"))
                key_in("country_loc_combo", QStringLiteral("United States"), Qt::Key_Tab);
            ebay.edit([](fake_ebay::State& s) { s.items.clear(); });
        }
    }
}
