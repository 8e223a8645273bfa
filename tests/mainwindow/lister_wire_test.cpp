#include "seller_window.h"

#include "core/ebay_time.h"
#include "lister/picture_page/picture_page.h"
#include "lister/picture_page/picture_view.h"
#include "lister/widgets/lister_page.h"
#include "lister/widgets/picture_wiring.h"
#include "mainwindow/pages.h"
#include "platform/ui/scroll_into_view.h"
#include "submit/request_text.h"
#include "support/zone_for.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <algorithm>
#include <memory>

using namespace gavelry;
using namespace gavelry::test::seller_list_bar;

namespace {

const QString seller = QStringLiteral("rue_des_martyrs_brocante");
const std::string ebay_token = "AgAAAA**rue&martyrs==";
const QString title = QStringLiteral("Theiere en etain, poincon de Paris vers 1820, anse en bois noirci, tres bon etat");

constexpr int lister_tab_page = mainwindow::lister_page;

// A listing typed in the Lister as a seller types it, in the window main
// composes under the seller's own settings, and sent to the fake eBay on
// loopback (Validate/Post Listing, Bulk Listing Item, Submit Bulk Auctions).
class ListerWire : public test::SellerWindow {
protected:
    ListerWire(const QLocale& locale, int site) : SellerWindow(seller, ebay_token, locale)
    {
        book.db().execute(QStringLiteral("UPDATE setup SET countrylocation = ?"), {site});
        ctx().rs_setup.requery();
        // Chosen again, as the seller picks the account: its row is read afresh.
        test::pick_account(window(), seller);
    }

    // Add Auction, and everything eBay needs typed in the Lister; the seller
    // knows the shipping costs.
    qint64 fill_listing(const QString& starting_bid)
    {
        const qint64 rowid = add_listing({title, QStringLiteral("37908"), starting_bid, QStringLiteral("1"),
                                          QStringLiteral("Etain massif, couvercle a charniere; petite bosse sur la panse.")});
        click("gallery_opt_0");
        open_lister_tab("shipping_tab");
        click("shipping_cost_opt_1");
        return rowid;
    }
    bool preview() { return preview_auction(); }
    // Validate/Post Listing, Yes to the fee question; the VerifyAddItem sent, if any.
    std::optional<fake_ebay::RecordedRequest> validate_and_post()
    {
        const std::size_t before = ebay.requests_for("VerifyAddItem").size();
        book.prompter.answers = {core::PromptAnswer::Yes};
        listing_button(1).trigger();
        QApplication::processEvents();
        const auto sent = ebay.requests_for("VerifyAddItem");
        if (sent.size() == before)
            return std::nullopt;
        return sent.back();
    }
    void bulk_listing_item()
    {
        listing_button(2).trigger();
        QApplication::processEvents();
    }
    // The boxes shown since `from` whose text holds `text`.
    bool box_said(const QString& text, std::size_t from = 0)
    {
        return std::any_of(shown().begin() + std::ptrdiff_t(from), shown().end(),
                           [&text](const auto& s) { return s.text.contains(text); });
    }
};

class FrenchLister : public ListerWire {
protected:
    FrenchLister() : ListerWire(QLocale(QLocale::French, QLocale::France), 71) {}
};

class GermanSellerOnEbayUk : public ListerWire {
protected:
    GermanSellerOnEbayUk() : ListerWire(QLocale(QLocale::German, QLocale::Germany), 3) {}
};

class AmericanLister : public ListerWire {
protected:
    AmericanLister() : ListerWire(QLocale(QLocale::English, QLocale::UnitedStates), 0) {}
};

}

// An amount box takes at most two decimals and a price none below 0: the
// box is named with the reason, the book keeps what it held, and nothing
// is sent until the text is put right.
TEST_F(FrenchLister, AmountsFinerThanACentAndNegativePricesAreRefusedByName)
{
    const qint64 rowid = fill_listing(QStringLiteral("45,00"));
    struct Case {
        const char* tab; // nullptr: the listing's boxes
        const char* box;
        const char* field; // the seller row's; nullptr: a preference
        const char* typed;
        qint64 typed_units; // what the book must never hold
        const char* said;
    };
    const Case cases[] = {
        {nullptr, "Minbid_txt_2", "Minbid", "12,345", 123450, "\"Starting Bid\" must be an amount with at most two decimals."},
        {nullptr, "Minbid_txt_2", "Minbid", "1.234", 12340, "\"Starting Bid\" must be an amount with at most two decimals."},
        {nullptr, "buy_it_now_txt", "buyitnow", "-5", -50000, "\"Buy It Now Price\" must be an amount of 0 or more."},
        {nullptr, "Reserve_txt_2", "Reserve", "-0,01", -100, "\"Reserve Price\" must be an amount of 0 or more."},
        {"shipping_tab", "Ipurhase_S_and_H_txt", nullptr, "8,505", 0, "\"Shipping and Handling\" must be an amount with at most two decimals."},
        {"shipping_tab", "ship_insure_txt", nullptr, "-2", 0, "\"Shipping Insurance Cost\" must be an amount of 0 or more."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        const std::size_t from = shown().size();
        if (c.tab)
            open_lister_tab(c.tab);
        else
            show_page(lister_tab_page);
        key_in(c.box, QString::fromUtf8(c.typed));
        click("ctbutton_1");
        EXPECT_TRUE(box_said(QString::fromUtf8(c.said), from)) << shown_texts();
        if (c.field) {
            EXPECT_NE(stored(rowid, c.field).toLongLong(), c.typed_units);
        }
        EXPECT_FALSE(validate_and_post()) << shown_texts();
        // Put right, the listing goes again.
        if (c.tab)
            open_lister_tab(c.tab);
        else
            show_page(lister_tab_page);
        key_in(c.box, QString());
    }
    show_page(lister_tab_page);
    key_in("Minbid_txt_2", QStringLiteral("12,35"));
    ASSERT_TRUE(preview()) << shown_texts();
    EXPECT_EQ(stored(rowid, "Minbid").toLongLong(), 123500);
    const auto sent = validate_and_post();
    ASSERT_TRUE(sent) << shown_texts();
    EXPECT_EQ(sent->body_value("//StartPrice"), "12.35");
}

// A French listing starts at a French shipping service, not a US one; text
// typed into the list is no service and is named before anything is sent.
TEST_F(FrenchLister, TheShippingServiceIsOneOfTheSitesEntries)
{
    fill_listing(QStringLiteral("45,00"));
    auto& service = w<QComboBox>("Shipping_service_combo");
    EXPECT_EQ(service.currentText(), "FR_AuteModeDenvoiDeColis");
    ASSERT_TRUE(preview()) << shown_texts();
    auto sent = validate_and_post();
    ASSERT_TRUE(sent) << shown_texts();
    EXPECT_EQ(sent->body_value("//ShippingServiceOptions/ShippingService"), "FR_AuteModeDenvoiDeColis");

    fill_listing(QStringLiteral("45,00"));
    key_in("Shipping_service_combo", QStringLiteral("UPSGroundFR_ColiposteColissimo"));
    const std::size_t from = shown().size();
    preview();
    EXPECT_FALSE(validate_and_post());
    EXPECT_TRUE(box_said(QStringLiteral("\"Shipping Service\" must be one of the list's entries."), from)) << shown_texts();

    // The seller's last choice is where the next listing starts.
    key_in("Shipping_service_combo", QStringLiteral("FR_ColiposteColissimo"));
    fill_listing(QStringLiteral("45,00"));
    EXPECT_EQ(service.currentText(), "FR_ColiposteColissimo");
    ASSERT_TRUE(preview()) << shown_texts();
    sent = validate_and_post();
    ASSERT_TRUE(sent) << shown_texts();
    EXPECT_EQ(sent->body_value("//ShippingServiceOptions/ShippingService"), "FR_ColiposteColissimo");
}

// "No Sales Tax" sends no sales tax on either road whatever the percent
// box holds; "Not offered" insurance sends no insurance cost on either.
TEST_F(FrenchLister, NoSalesTaxAndNoInsuranceGoOnEitherRoad)
{
    const qint64 rowid = fill_listing(QStringLiteral("45,00"));
    key_in("Ipurhase_Sale_tax_loc_combo", QStringLiteral("No Sales Tax"));
    key_in("Ipurhase_sales_tax_txt", QStringLiteral("5,5"));
    key_in("insurance_opt_combo", QStringLiteral("Not offered"));
    key_in("ship_insure_txt", QStringLiteral("2,00"));
    ASSERT_TRUE(preview()) << shown_texts();
    const auto sent = validate_and_post();
    ASSERT_TRUE(sent) << shown_texts();
    EXPECT_EQ(sent->body.find("SalesTax"), std::string::npos) << sent->body;
    EXPECT_EQ(sent->body.find("ShippingInsuranceCost"), std::string::npos) << sent->body;

    const qint64 tagged = fill_listing(QStringLiteral("45,00"));
    ASSERT_NE(tagged, rowid);
    ASSERT_TRUE(preview()) << shown_texts();
    bulk_listing_item();
    ASSERT_EQ(stored(tagged, "Bulk_list").toInt(), 1) << shown_texts();
    const QString request = stored(tagged, "Bulk_data").toString();
    EXPECT_FALSE(submit::request_element(request, u"SalesTaxPercent")) << request.toStdString();
    EXPECT_FALSE(submit::request_element(request, u"InsuranceFee")) << request.toStdString();
    const auto run = submit_bulk();
    ASSERT_EQ(run.size(), 1u) << shown_texts();
    EXPECT_EQ(run[0].body.find("SalesTaxPercent"), std::string::npos) << run[0].body;
    EXPECT_EQ(run[0].body.find("InsuranceFee"), std::string::npos) << run[0].body;
}

// "Optional" insurance sends its cost on both roads, as typed.
TEST_F(AmericanLister, InsuranceThatChargesSendsItsCostOnBothRoads)
{
    const qint64 rowid = fill_listing(QStringLiteral("450.00"));
    key_in("insurance_opt_combo", QStringLiteral("Optional"));
    key_in("ship_insure_txt", QStringLiteral("2.00"));
    ASSERT_TRUE(preview()) << shown_texts();
    bulk_listing_item();
    ASSERT_EQ(stored(rowid, "Bulk_list").toInt(), 1) << shown_texts();
    EXPECT_EQ(submit::request_element(stored(rowid, "Bulk_data").toString(), u"InsuranceFee"), QStringLiteral("2.00"));
    fill_listing(QStringLiteral("450.00"));
    ASSERT_TRUE(preview()) << shown_texts();
    const auto sent = validate_and_post();
    ASSERT_TRUE(sent) << shown_texts();
    EXPECT_EQ(sent->body_value("//ShippingServiceOptions/ShippingInsuranceCost"), "2.00") << sent->body;
}

// A title over 80 characters and an empty category are named before
// anything is sent, on Validate/Post, on tagging and on the run.
TEST_F(AmericanLister, WhatEbayWouldRefuseIsNamedBeforeAnythingIsSent)
{
    const QString long_title = QStringLiteral("Georgian oak bracket clock, fusee movement, strikes on a bell, restored case 1790");
    ASSERT_EQ(long_title.size(), 81);
    struct Case {
        const char* name;
        const char* box;
        QString typed;
        const char* said;
    };
    const Case cases[] = {
        {"an 81-character title", "title_txt_2", long_title, "Title (at most 80 characters)"},
        {"no category", "category_no_txt_0", QString(), "Category"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 rowid = fill_listing(QStringLiteral("450.00"));
        show_page(lister_tab_page);
        key_in(c.box, c.typed);
        preview();
        std::size_t from = shown().size();
        EXPECT_FALSE(validate_and_post());
        EXPECT_TRUE(box_said(QLatin1String(c.said), from)) << shown_texts();
        preview();
        from = shown().size();
        bulk_listing_item();
        EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 0);
        EXPECT_TRUE(box_said(QLatin1String(c.said), from)) << shown_texts();
    }
    // Tagged as eBay takes it, then changed in the book behind the Lister:
    // the run names it and sends nothing.
    const qint64 rowid = fill_listing(QStringLiteral("450.00"));
    ASSERT_TRUE(preview()) << shown_texts();
    bulk_listing_item();
    ASSERT_EQ(stored(rowid, "Bulk_list").toInt(), 1) << shown_texts();
    book.db().execute(QStringLiteral("UPDATE seller SET Title = ? WHERE rowid = ?"), {long_title, rowid});
    const std::size_t verified = ebay.requests_for("VerifyAddItem").size();
    EXPECT_TRUE(submit_bulk().empty());
    EXPECT_EQ(ebay.requests_for("VerifyAddItem").size(), verified);
    EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 1);
}

// A UK listing under German settings shows its prices and fees in pounds,
// in the German number form.
TEST_F(GermanSellerOnEbayUk, PricesAndFeesShowInTheListingsCurrency)
{
    fill_listing(QStringLiteral("15"));
    ASSERT_TRUE(preview()) << shown_texts();
    EXPECT_EQ(w<QLineEdit>("Minbid_txt_2").text(), QStringLiteral("15,00\u00a0\u00a3"));
    const std::size_t from = shown().size();
    ASSERT_TRUE(validate_and_post()) << shown_texts();
    ASSERT_GT(shown().size(), from);
    const QString question = shown()[from].text;
    EXPECT_TRUE(question.contains(QStringLiteral("0,30\u00a0\u00a3"))) << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("\u20ac"))) << question.toStdString();
}

// The shipping costs of a UK listing under German settings show in pounds
// too, and follow the site the seller picks; what goes is the amount typed.
TEST_F(GermanSellerOnEbayUk, ShippingCostsShowInTheListingsCurrency)
{
    fill_listing(QStringLiteral("15"));
    open_lister_tab("shipping_tab");
    key_in("Ipurhase_S_and_H_txt", QStringLiteral("4,50"), Qt::Key_Tab);
    EXPECT_EQ(w<QLineEdit>("Ipurhase_S_and_H_txt").text(), QStringLiteral("4,50\u00a0\u00a3"));
    open_lister_tab("schedule_tab");
    key_in("country_loc_combo", QStringLiteral("United States"), Qt::Key_Tab);
    EXPECT_EQ(w<QLineEdit>("Ipurhase_S_and_H_txt").text(), QStringLiteral("4,50\u00a0$"));
    key_in("country_loc_combo", QStringLiteral("United Kingdom"), Qt::Key_Tab);
    EXPECT_EQ(w<QLineEdit>("Ipurhase_S_and_H_txt").text(), QStringLiteral("4,50\u00a0\u00a3"));
    ASSERT_TRUE(preview()) << shown_texts();
    const auto sent = validate_and_post();
    ASSERT_TRUE(sent) << shown_texts();
    EXPECT_EQ(sent->body_value("//ShippingServiceCost"), "4.50");
    EXPECT_NE(sent->body.find("<ShippingServiceCost currencyID=\"GBP\">"), std::string::npos) << sent->body;
}

// Under Europe/Berlin the schedule boxes start at eBay's now on the
// seller's clock, date and time, and the moment they show is the one sent.
TEST_F(AmericanLister, TheScheduledTimeShownIsTheTimeSent)
{
    const test::ZoneFor berlin("Europe/Berlin");
    // eBay's clock (GMT) runs an hour behind Berlin's in winter.
    book.db().execute(QStringLiteral("UPDATE Misc SET Ebay_hour_difference = -1, Ebay_minute_difference = 0"));
    ctx().rs_misc.requery();
    book.clock.set(QDateTime(QDate(2026, 12, 14), QTime(13, 42), Qt::LocalTime));
    core::calculate_time(ctx());
    fill_listing(QStringLiteral("450.00"));
    open_lister_tab("schedule_tab");
    click("Schedule_opt_1");
    // A day picked for an earlier listing is not kept under the new time.
    w<QDateEdit>("ctDate1").setDate(QDate(2026, 11, 2));
    click("Schedule_opt_0");
    click("Schedule_opt_1");
    EXPECT_EQ(w<QTimeEdit>("ctDEdit1_5").time(), QTime(13, 42));
    EXPECT_EQ(w<QDateEdit>("ctDate1").date(), QDate(2026, 12, 14));
    ASSERT_TRUE(preview()) << shown_texts();
    const auto sent = validate_and_post();
    ASSERT_TRUE(sent) << shown_texts();
    EXPECT_EQ(sent->body_value("//ScheduleTime"), "2026-12-14T12:42:00.000Z");
}

// Pictures from files go with no listing sent here, whether "Use Ebay
// Picture Services" is ticked or not: Validate/Post names them once, in the
// fee question before anything is listed, and the status once the item is
// listed says only what was done; on the bulk road, the tagging status and
// the results page of the run name them.
TEST_F(AmericanLister, PicturesFromFilesThatDidNotGoAreNamed)
{
    const QStringList files = {book.folder() + QStringLiteral("/pics/clock front.jpg"),
                               book.folder() + QStringLiteral("/pics/clock movement.jpg")};
    ASSERT_TRUE(QDir().mkpath(book.folder() + QStringLiteral("/pics")));
    for (const QString& path : files) {
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(QColor(120, 90, 40));
        ASSERT_TRUE(image.save(path, "JPG"));
    }
    const auto list_with_pictures = [&](bool picture_services) {
        fill_listing(QStringLiteral("450.00"));
        show_page(mainwindow::image_page);
        for (int slot : {1, 2}) {
            auto& view = composed.pictures.page().PicBuf1(slot);
            QTest::mouseClick(&view, Qt::LeftButton, {}, view.rect().center());
            composed.files.answers.push_back(files[slot - 1]);
            composed.pictures.page().toolbar_button(5).trigger();
            QApplication::processEvents();
        }
        open_lister_tab("display_tab");
        if (w<QCheckBox>("display_chk_9").isChecked() != picture_services)
            click("display_chk_9");
        return preview();
    };
    for (const bool picture_services : {false, true}) {
        SCOPED_TRACE(picture_services ? "Use Ebay Picture Services ticked" : "Use Ebay Picture Services off");
        ASSERT_TRUE(list_with_pictures(picture_services)) << shown_texts();
        const std::size_t from = shown().size();
        ASSERT_TRUE(validate_and_post()) << shown_texts();
        ASSERT_EQ(shown().size(), from + 1) << shown_texts();
        const QString question = shown()[from].text;
        EXPECT_EQ(shown()[from].title, QStringLiteral("Additem Fee Charge"));
        EXPECT_EQ(int(question.count(QStringLiteral("clock front.jpg, clock movement.jpg"))), 1) << question.toStdString();
        EXPECT_EQ(question.contains(QStringLiteral("\"Use Ebay Picture Services\" ticked")), !picture_services) << question.toStdString();
        const QString status = ctx().status_bar.status();
        EXPECT_TRUE(status.startsWith(QStringLiteral("New auction number is "))) << status.toStdString();
        EXPECT_FALSE(status.contains(QStringLiteral(".jpg"))) << status.toStdString();
    }

    ASSERT_TRUE(list_with_pictures(true)) << shown_texts();
    const qint64 tagged = current_rowid();
    bulk_listing_item();
    ASSERT_EQ(stored(tagged, "Bulk_list").toInt(), 1) << shown_texts();
    EXPECT_TRUE(ctx().status_bar.status().contains(QStringLiteral("clock movement.jpg"))) << ctx().status_bar.status().toStdString();
    ASSERT_EQ(submit_bulk().size(), 1u) << shown_texts();
    QFile page(ctx().database_folder + QStringLiteral("/validateitem_bulk.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString results = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(results.contains(QStringLiteral("clock front.jpg, clock movement.jpg"))) << results.toStdString();
}
