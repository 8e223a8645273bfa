#include "bulk_road.h"

#include "browser/browser_page.h"
#include "lister/preferences/listing_preferences.h"
#include "lister/widgets/lister_page.h"
#include "mainwindow/pages.h"
#include "mainwindow/view_bar.h"
#include "platform/db/data_control.h"
#include "platform/ui/scroll_into_view.h"
#include "submit/request_text.h"
#include "views/auction_grid.h"
#include "views/auction_views.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>

using namespace gavelry;
using namespace gavelry::test::seller_list_bar;
using namespace gavelry::test::bulk_road;

// The PayPal box is the Lister's alone: the book keeps only the account's
// address. What the seller left in it when the row was tagged is kept with
// the stored request and sent by the run, on either tagging road; an
// emptied box sends no address, never the account's.
TEST_F(BulkRoad, ThePayPalAddressTheListerHeldIsKeptAtTaggingAndSentByTheRun)
{
    const struct {
        const char* name;
        QString typed;
        const char* sent; // nullptr: no PayPalEmailAddress
    } boxes[] = {
        {"an address typed over the account's", QStringLiteral("o'brien.silver+paypal@harbourlane.example"),
         "o'brien.silver+paypal@harbourlane.example"},
        {"the box emptied", QString(), nullptr},
    };
    const QString account_email = preference("UserEmail").toString();
    ASSERT_FALSE(account_email.isEmpty());
    for (const TagRoad& road : tag_roads) {
        for (const auto& box : boxes) {
            SCOPED_TRACE(std::string(road.name) + ", " + box.name);
            const qint64 rowid = fill_listing();
            open_lister_tab("schedule_tab");
            // Ticked afresh, the box shows the account's address.
            if (w<QCheckBox>("payby_chk_0").isChecked())
                click("payby_chk_0");
            click("payby_chk_0");
            ASSERT_EQ(w<QLineEdit>("paypal_txt").text(), account_email) << "the Lister fills in the account's address";
            key_in("paypal_txt", box.typed, Qt::Key_Tab);
            preview();
            (this->*road.tag)();
            ASSERT_EQ(stored(rowid, "Bulk_list").toInt(), 1) << shown_texts();
            const QString request = stored(rowid, "Bulk_data").toString();
            EXPECT_EQ(submit::request_element_text(request, u"PayPalEmailAddress").value_or(QString()), box.typed) << request.toStdString();

            const auto sent = submit_bulk();
            ASSERT_EQ(sent.size(), 1u) << shown_texts();
            EXPECT_EQ(sent[0].body_value("/request/PayPalAccepted"), "1");
            if (box.sent)
                EXPECT_EQ(sent[0].body_value("/request/PayPalEmailAddress"), box.sent);
            else
                EXPECT_EQ(sent[0].body.find("PayPalEmailAddress"), std::string::npos) << sent[0].body;
            EXPECT_EQ(sent[0].body.find(account_email.toStdString()), std::string::npos) << sent[0].body;
            EXPECT_EQ(stored(rowid, "pending").toInt(), 0);
        }
    }
}

// A preference changed on the Lister after the row was tagged, and not
// previewed: Submit Bulk Auctions stores it first with the row's own, as the
// tag did, and the row goes with it; the account's stays as it was.
TEST_F(BulkRoad, ThePreferencesTheListerShowsWhenTheRunStartsAreStoredAndSent)
{
    const struct {
        const char* name;
        const char* tab;
        const char* tagged_with; // clicked before tagging
        const char* then;        // clicked after tagging
        const char* element;
        const char* sent;        // "": not sent
        const char* field;
        const char* stored;
    } changes[] = {
        {"Boldface unticked", "display_tab", "display_chk_0", "display_chk_0", "/request/BoldTitle", "", "boldtitle", "n"},
        {"worldwide chosen", "shipping_tab", "Ship_destination_opt_0", "Ship_destination_opt_1", "/request/ShippingOption",
         "WorldWide", "shipto", "intl"},
        {"money order ticked", "schedule_tab", "payby_chk_3", "payby_chk_1", "/request/MOCashiers", "1", "payoption", "mo,visa_mc"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        const qint64 rowid = fill_listing();
        open_lister_tab(c.tab);
        click(c.tagged_with);
        bulk_listing_item();
        ASSERT_EQ(stored(rowid, "Bulk_list").toInt(), 1) << shown_texts();
        const QVariant account_before = preference(c.field);
        open_lister_tab(c.tab);
        click(c.then);

        const auto sent = submit_bulk();
        ASSERT_EQ(sent.size(), 1u) << shown_texts();
        EXPECT_EQ(sent[0].body_value(c.element), c.sent) << sent[0].body;
        const auto kept = lister::read_stored_preferences(stored(rowid, "listing_prefs"));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->field(QLatin1String(c.field)).toString(), QLatin1String(c.stored));
        EXPECT_EQ(preference(c.field), account_before);
    }
}

// An emptied duration is refused by Bulk Listing Item as by Validate/Post
// Listing: one box names it, and the row is neither tagged nor given the
// seven days the book would list it for.
TEST_F(BulkRoad, BulkListingItemRefusesAnEmptiedDuration)
{
    const qint64 rowid = fill_listing();
    key_in("duration_lst_1", QString(), Qt::Key_Tab);
    EXPECT_TRUE(shown().empty()) << shown_texts();
    preview();
    listing_button(2).trigger();
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].title, "Invalid Listing Data");
    EXPECT_TRUE(shown()[0].text.contains(QStringLiteral("Duration (days)"))) << shown_texts();
    EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 0);
    EXPECT_TRUE(stored(rowid, "Bulk_data").isNull());
    EXPECT_EQ(w<QComboBox>("duration_lst_1").currentText(), "") << "the box stays as the seller left it";

    // Chosen again, the row is tagged for it.
    shown().clear();
    key_in("duration_lst_1", QStringLiteral("10"), Qt::Key_Tab);
    bulk_listing_item();
    EXPECT_TRUE(shown().empty()) << shown_texts();
    EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 1);
    EXPECT_EQ(stored(rowid, "Length").toString(), "10");
}

// After Submit Bulk Auctions the grid shows the view its status box names,
// with the rows as the run left them: the listed row under "All Auctions".
TEST_F(BulkRoad, AfterTheRunTheGridShowsTheViewItsStatusBoxNames)
{
    const qint64 listed = fill_listing();
    bulk_listing_item();
    show_status(QStringLiteral("All Auctions"));
    ASSERT_EQ(submit_bulk().size(), 1u) << shown_texts();
    ASSERT_EQ(stored(listed, "Bulk_list").toInt(), 0);

    EXPECT_EQ(window().view_bar().Auction_status_lst->currentText(), "All Auctions");
    std::vector<qint64> all;
    for (const auto& r : book.db().rows(QStringLiteral("SELECT rowid AS id FROM seller WHERE username = ? ORDER BY rowid"), {seller}))
        all.push_back(r.value(QStringLiteral("id")).toLongLong());
    EXPECT_EQ(rows_shown(), all);
    EXPECT_TRUE(grid().isColumnHidden(0)) << "the bulk columns go with the bulk view";
}

// The run's answer for a listed row gives the listing's start and end: the
// row holds them at once, in GMT as an import stores them, and the grid
// shows them without an import.
TEST_F(BulkRoad, AListedRowHoldsTheStartAndEndEbayGaveIt)
{
    ebay.edit([](fake_ebay::State& s) { s.official_time = "2026-12-14T18:00:00.000Z"; });
    const qint64 listed = fill_listing();
    open_lister_tab("schedule_tab");
    key_in("duration_lst_1", QStringLiteral("5"), Qt::Key_Tab);
    bulk_listing_item();
    show_status(QStringLiteral("All Auctions"));
    const auto sent = submit_bulk();
    ASSERT_EQ(sent.size(), 1u) << shown_texts();
    EXPECT_EQ(sent[0].body_value("/request/Duration"), "5");
    ASSERT_EQ(stored(listed, "pending").toInt(), 0) << shown_texts();

    EXPECT_EQ(stored(listed, "start").toString(), "2026-12-14 18:00:00");
    EXPECT_EQ(stored(listed, "End").toString(), "2026-12-19 18:00:00");
    int end = 0;
    while (grid().model()->headerData(end, Qt::Horizontal).toString() != QLatin1String("End"))
        ++end;
    const int row = grid_row(listed);
    ASSERT_GE(row, 0);
    EXPECT_EQ(grid().model()->index(row, end).data().toString(),
              ctx().locale.toString(QDate(2026, 12, 19), QLocale::ShortFormat) + QStringLiteral(" 18:00:00"));
}

// The Lister's Template tick is the row's: stored by Preview and by a page
// change as every box is, and "Template Auctions" shows the rows ticked.
TEST_F(BulkRoad, TheTemplateTickIsStoredWithTheRowAndTemplateAuctionsShowsIt)
{
    auto& tick = w<QCheckBox>("template_chk");
    const qint64 previewed = fill_listing();
    EXPECT_FALSE(tick.isChecked());
    click("template_chk");
    ASSERT_TRUE(tick.isChecked());
    preview();
    EXPECT_EQ(stored(previewed, "template").toInt(), 1);

    const qint64 paged = fill_listing();
    EXPECT_FALSE(tick.isChecked()) << "a new row is no template";
    click("template_chk");
    show_page(mainwindow::auction_details_page);
    EXPECT_EQ(stored(paged, "template").toInt(), 1);

    const qint64 plain = fill_listing();
    show_page(mainwindow::auction_details_page);
    EXPECT_EQ(stored(plain, "template").toInt(), 0);

    show_status(QStringLiteral("Template Auctions"));
    EXPECT_EQ(rows_shown(), (std::vector<qint64>{previewed, paged}));
    select_row(previewed);
    show_page(lister_tab_page);
    EXPECT_TRUE(tick.isChecked());
    click("template_chk");
    show_page(mainwindow::list_page);
    EXPECT_EQ(stored(previewed, "template").toInt(), 0);
    show_status(QStringLiteral("Template Auctions"));
    EXPECT_EQ(rows_shown(), (std::vector<qint64>{paged}));

    // The tick and its neighbour show their captions whole, side by side.
    show_page(lister_tab_page);
    auto& footer = w<QCheckBox>("footerdescription_chk");
    for (QCheckBox* box : {&tick, &footer})
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->objectName().toStdString();
    EXPECT_FALSE(tick.geometry().intersects(footer.geometry()));
}

// Scrolling the Lister with the wheel over a list leaves its choice: a list
// takes the wheel only once the seller has given it the focus.
TEST_F(BulkRoad, TheWheelOverAListerListLeavesItsChoiceUntilTheListHasTheFocus)
{
    fill_listing();
    open_lister_tab("shipping_tab");
    auto wheel = [](QComboBox& list, int steps) {
        const QPointF at = QPointF(list.rect().center());
        QWheelEvent turn(at, list.mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(&list, &turn);
        QApplication::processEvents();
    };
    QList<QComboBox*> lists = composed.lister.page().findChildren<QComboBox*>();
    ASSERT_GE(lists.size(), 8);
    for (QComboBox* list : lists) {
        SCOPED_TRACE(list->objectName().toStdString());
        w<QLineEdit>("title_txt_2").setFocus();
        const QString before = list->currentText();
        wheel(*list, list->currentIndex() + 1 < list->count() ? 1 : -1);
        EXPECT_EQ(list->currentText(), before);
        EXPECT_FALSE(list->hasFocus());
    }

    auto& insurance = w<QComboBox>("insurance_opt_combo");
    ASSERT_GE(insurance.count(), 2);
    insurance.setCurrentIndex(0);
    insurance.setFocus();
    wheel(insurance, 1);
    EXPECT_EQ(insurance.currentIndex(), 1) << "a list with the focus takes the wheel";
}
