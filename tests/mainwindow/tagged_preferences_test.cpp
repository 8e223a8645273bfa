#include "bulk_road.h"

#include "lister/preferences/listing_preferences.h"
#include "submit/bulk_item_data.h"
#include "submit/request_text.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QTreeWidget>
#include <QRadioButton>
#include <QTimeEdit>
#include <map>

using namespace gavelry;
using namespace gavelry::test::bulk_road;

namespace {

const QString footer = QStringLiteral("<p>Posted within two working days, insured, from our shop in Hudson.</p>");

// The listings a seller tags one after the other, each with its own
// preferences set on the Lister before Bulk Listing Item.
struct Listing {
    const char* name;
    QString title;
    const char* site;
    const char* format;       // the Sell_format_opt chosen
    const char* type;         // <Type> sent
    const char* site_id;
    const char* currency;
    bool boldface;            // display_chk_0
    const char* ship_to;      // the Ship_destination_opt chosen
    const char* shipping_option;
    const char* insurance;    // insurance_opt_combo
    const char* insurance_code;
    bool scheduled;
    const char* paypal;       // nullptr: PayPal unticked
    bool footer;
};

const Listing listings[] = {
    {"fixed price in France, scheduled, footer", QStringLiteral("Theiere en argent massif, poincon Minerve, Paris vers 1890, bec verseur cannele"),
     "France", "Sell_format_opt_1", "9", "71", "7", true, "Ship_destination_opt_1", "WorldWide", "Required", "2", true,
     "ventes.paris@harbourlane.example", true},
    {"auction in the UK, at once, no footer",
     QStringLiteral("Georgian silver candlesticks, hallmarked London 1792, 26 cm, fitted box, lot 7"),
     "United Kingdom", "Sell_format_opt_0", "1", "3", "3", false, "Ship_destination_opt_0", "SiteOnly", "Not offered", "0",
     false, nullptr, false},
};

class TaggedPreferences : public BulkRoad {
protected:
    TaggedPreferences()
    {
        book.db().execute(QStringLiteral("UPDATE setup SET description_footer = ?"), {footer});
        ctx().rs_setup.requery();
        test::pick_account(window(), seller);
    }
    explicit TaggedPreferences(const QLocale& locale) : BulkRoad(locale) {}

    void set_tick(const char* name, bool on)
    {
        if (w<QCheckBox>(name).isChecked() != on)
            click(name);
        ASSERT_EQ(w<QCheckBox>(name).isChecked(), on) << name;
    }
    // The Lister's own preferences of the listing, on its three tabs.
    void choose(const Listing& l)
    {
        show_page(lister_tab_page);
        key_in("country_loc_combo", QString::fromUtf8(l.site), Qt::Key_Tab);
        click(l.format);
        open_lister_tab("display_tab");
        set_tick("display_chk_0", l.boldface);
        set_tick("display_chk_4", false);
        set_tick("display_chk_1", false);
        open_lister_tab("shipping_tab");
        click(l.ship_to);
        auto& insurance = w<QComboBox>("insurance_opt_combo");
        insurance.setFocus();
        // Down the list from its first entry, as the keyboard picks it.
        QTest::keyClick(&insurance, Qt::Key_Home);
        for (int i = insurance.findText(QLatin1String(l.insurance)); i > 0; --i)
            QTest::keyClick(&insurance, Qt::Key_Down);
        ASSERT_EQ(insurance.currentText(), QLatin1String(l.insurance));
        open_lister_tab("schedule_tab");
        click(l.scheduled ? "Schedule_opt_1" : "Schedule_opt_0");
        set_tick("payby_chk_0", l.paypal != nullptr);
        if (l.paypal)
            key_in("paypal_txt", QString::fromUtf8(l.paypal), Qt::Key_Tab);
        set_tick("footerdescription_chk", l.footer);
    }
    qint64 tag(const Listing& l)
    {
        const qint64 rowid = fill_listing();
        key_in("title_txt_2", l.title, Qt::Key_Tab);
        choose(l);
        bulk_listing_item();
        EXPECT_EQ(stored(rowid, "Bulk_list").toInt(), 1) << l.name << " " << shown_texts();
        return rowid;
    }
    std::optional<lister::ListingPreferences> kept(qint64 rowid)
    {
        return lister::read_stored_preferences(stored(rowid, "listing_prefs"));
    }
    // What the schedule boxes show, as eBay's GMT.
    QString shown_schedule()
    {
        return submit::schedule_time_gmt(w<QDateEdit>("ctDate1").date(), w<QTimeEdit>("ctDEdit1_5").time().toString(QStringLiteral("HH:mm")))
            .value_or(QString());
    }
};

}

// Two listings tagged with different formats, sites, upgrades, shipping,
// insurance, schedules, PayPal and footers; one preference changed while a
// tagged row is current (that row's), another while an untagged one is (the
// account's). The Lister shows each row's own, the book keeps them, and the
// run sends each row with exactly its own.
TEST_F(TaggedPreferences, EachTaggedListingGoesWithItsOwnPreferences)
{
    std::vector<qint64> rows;
    for (const Listing& l : listings)
        rows.push_back(tag(l));
    ASSERT_FALSE(HasFailure());
    // The UK row is current and tagged: Highlight ticked now is its own.
    const qint64 uk = rows[1];
    ASSERT_EQ(current_rowid(), uk);
    open_lister_tab("display_tab");
    set_tick("display_chk_4", true);
    // A new listing, untagged: Featured Plus ticked now is the account's.
    const qint64 untagged = fill_listing();
    EXPECT_FALSE(w<QCheckBox>("display_chk_4").isChecked()) << "the account's preferences, not the UK row's";
    open_lister_tab("display_tab");
    set_tick("display_chk_1", true);

    // The Lister shows each tagged row's own.
    std::map<qint64, QString> schedules;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Listing& l = listings[i];
        SCOPED_TRACE(l.name);
        select_row(rows[i]);
        show_page(lister_tab_page);
        EXPECT_EQ(w<QComboBox>("country_loc_combo").currentText(), QLatin1String(l.site));
        EXPECT_TRUE(w<QRadioButton>(l.format).isChecked());
        EXPECT_EQ(w<QCheckBox>("display_chk_0").isChecked(), l.boldface);
        EXPECT_EQ(w<QCheckBox>("display_chk_4").isChecked(), rows[i] == uk);
        EXPECT_FALSE(w<QCheckBox>("display_chk_1").isChecked()) << "Featured Plus was the account's";
        EXPECT_TRUE(w<QRadioButton>(l.ship_to).isChecked());
        EXPECT_EQ(w<QComboBox>("insurance_opt_combo").currentText(), QLatin1String(l.insurance));
        EXPECT_EQ(w<QRadioButton>("Schedule_opt_1").isChecked(), l.scheduled);
        EXPECT_EQ(w<QCheckBox>("payby_chk_0").isChecked(), l.paypal != nullptr);
        if (l.paypal) {
            EXPECT_EQ(w<QLineEdit>("paypal_txt").text(), QString::fromUtf8(l.paypal));
        }
        EXPECT_EQ(w<QCheckBox>("footerdescription_chk").isChecked(), l.footer);
        if (l.scheduled)
            schedules[rows[i]] = shown_schedule();

        // The book keeps the same.
        const auto p = kept(rows[i]);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->field(QStringLiteral("countrylocation")).toInt(), QString::fromLatin1(l.site_id).toInt());
        EXPECT_EQ(p->field(QStringLiteral("highlight")).toString(), rows[i] == uk ? "y" : "n");
        EXPECT_EQ(p->field(QStringLiteral("featured")).toString(), "n");
        EXPECT_EQ(p->footer, l.footer);
        EXPECT_EQ(p->scheduled, l.scheduled);
    }
    // The account has the change made on the untagged row, not the UK row's.
    EXPECT_EQ(preference("featured").toString(), "y");
    EXPECT_EQ(preference("highlight").toString(), "n");
    EXPECT_EQ(stored(untagged, "Bulk_list").toInt(), 0);

    // A footer changed in the account after tagging is the one that goes.
    const QString new_footer = QStringLiteral("<p>Posted within one working day from Hudson, New York.</p>");
    book.db().execute(QStringLiteral("UPDATE setup SET description_footer = ?"), {new_footer});
    ctx().rs_setup.requery();

    const auto sent = submit_bulk();
    ASSERT_EQ(sent.size(), rows.size()) << shown_texts();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Listing& l = listings[i];
        SCOPED_TRACE(l.name);
        const auto request = std::find_if(sent.begin(), sent.end(), [&l](const auto& r) {
            return QString::fromStdString(r.body_value("/request/Title")) == l.title;
        });
        ASSERT_NE(request, sent.end());
        EXPECT_EQ(request->body_value("/request/Type"), l.type);
        EXPECT_EQ(request->body_value("/request/SiteId"), l.site_id);
        EXPECT_EQ(request->body_value("/request/Currency"), l.currency);
        EXPECT_EQ(request->body_value("/request/BoldTitle"), l.boldface ? "1" : "");
        EXPECT_EQ(request->body_value("/request/Highlight"), rows[i] == uk ? "1" : "");
        EXPECT_EQ(request->body_value("/request/Featured"), "");
        EXPECT_EQ(request->body_value("/request/ShippingOption"), l.shipping_option);
        EXPECT_EQ(request->body_value("/request/InsuranceOption"), l.insurance_code);
        EXPECT_EQ(QString::fromStdString(request->body_value("/request/ScheduleTime")),
                  l.scheduled ? schedules[rows[i]] : QString());
        EXPECT_EQ(request->body_value("/request/PayPalAccepted"), l.paypal ? "1" : "");
        EXPECT_EQ(request->body_value("/request/PayPalEmailAddress"), l.paypal ? l.paypal : "");
        const QString description = QString::fromStdString(request->body_value("/request/Description"));
        EXPECT_EQ(description.endsWith(new_footer), l.footer) << description.toStdString();
        EXPECT_FALSE(description.contains(footer)) << description.toStdString();
        EXPECT_EQ(stored(rows[i], "Bulk_list").toInt(), 0) << "listed";
    }
}

// With the tagged row current, "Start when submitted" chosen and the PayPal
// box emptied: the row keeps them and goes as the Lister then shows it, at
// once and with no address.
TEST_F(TaggedPreferences, AScheduleAndPayPalAddressChangedAfterTaggingGoAsTheListerShows)
{
    const qint64 rowid = tag(listings[0]);
    ASSERT_EQ(current_rowid(), rowid);
    open_lister_tab("schedule_tab");
    ASSERT_TRUE(w<QRadioButton>("Schedule_opt_1").isChecked());
    click("Schedule_opt_0");
    key_in("paypal_txt", QString(), Qt::Key_Tab);

    const auto sent = submit_bulk();
    ASSERT_EQ(sent.size(), 1u) << shown_texts();
    EXPECT_EQ(sent[0].body.find("ScheduleTime"), std::string::npos) << sent[0].body;
    EXPECT_EQ(sent[0].body_value("/request/PayPalAccepted"), "1");
    EXPECT_EQ(sent[0].body.find("PayPalEmailAddress"), std::string::npos) << sent[0].body;
    const auto p = kept(rowid);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->scheduled);
    EXPECT_EQ(p->paypal, QString());
}

// With a tagged listing shown, the category commands follow the site it
// keeps: an import of that site's file stores its categories under that
// site, the account's own site keeps its categories, and the tree shows
// the listing's.
TEST_F(TaggedPreferences, CategoriesFollowTheSiteOfTheTaggedListingShown)
{
    const QString insert = QStringLiteral("INSERT INTO Categories (Categoryid, CategoryLevel, CategoryName, CategoryParentId, "
                                          "LeafCategory, AppSiteId) VALUES (?, 1, ?, ?, 'true', ?)");
    book.db().execute(insert, {13851, QStringLiteral("Clocks (US)"), 13851, 0});
    const qint64 rowid = tag(listings[1]);
    ASSERT_EQ(current_rowid(), rowid);
    // The account lists in the United States; the listing keeps the UK.
    book.db().execute(QStringLiteral("UPDATE setup SET countrylocation = 0"));
    ctx().rs_setup.requery();
    test::pick_account(window(), seller);
    select_row(rowid);
    show_page(lister_tab_page);
    ASSERT_EQ(w<QComboBox>("country_loc_combo").currentText(), QStringLiteral("United Kingdom"));
    QFile file(book.folder() + QStringLiteral("/getallUKcategories.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GetCategoriesResponse xmlns=\"urn:ebay:apis:eBLBaseComponents\">\n"
               "<CategoryArray>\n<Category><CategoryID>20081</CategoryID><CategoryLevel>1</CategoryLevel>"
               "<CategoryName>Antiques</CategoryName><CategoryParentID>20081</CategoryParentID>"
               "<LeafCategory>true</LeafCategory></Category>\n</CategoryArray>\n</GetCategoriesResponse>\n");
    file.close();
    const std::size_t from = shown().size();
    w<QAction>("update_UK_catno_mnu").trigger();
    QApplication::processEvents();
    EXPECT_EQ(shown().size(), from) << shown_texts();
    const auto names = [this](int site) {
        QStringList out;
        for (const auto& r : book.db().rows(QStringLiteral("SELECT CategoryName FROM Categories WHERE AppSiteId = ?"), {site}))
            out << r.value_at(0).toString();
        return out;
    };
    EXPECT_EQ(names(3), QStringList{QStringLiteral("Antiques")});
    EXPECT_EQ(names(0), QStringList{QStringLiteral("Clocks (US)")});
    auto& tree = w<QTreeWidget>("ctcategorytree");
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Antiques"));
}

namespace {

class FrenchSeller : public TaggedPreferences {
protected:
    FrenchSeller() : TaggedPreferences(QLocale(QLocale::French, QLocale::France))
    {
        test::pick_account(window(), seller);
    }
    qint64 add_listing(const QString& title, const QString& bid, const QString& quantity)
    {
        return test::SellerWindow::add_listing(
            {title, QStringLiteral("37908"), bid, quantity,
             QStringLiteral("Argent massif, poincon Minerve, bec verseur cannele, anse en ebene.")});
    }
};

}

// fr_FR: a teapot offered at a fixed price and tagged, then an auction
// tagged after it. Each goes as tagged: the teapot at its fixed price, never
// as a Dutch auction of three from 0,99 €.
TEST_F(FrenchSeller, AFixedPriceListingTaggedBeforeAnAuctionGoesAtItsFixedPrice)
{
    const QString teapot = QStringLiteral("Theiere en argent massif, poincon Minerve, Paris vers 1890, lot de trois");
    const qint64 fixed = add_listing(teapot, QStringLiteral("0,99"), QStringLiteral("3"));
    key_in("country_loc_combo", QStringLiteral("France"), Qt::Key_Tab);
    click("Sell_format_opt_1");
    bulk_listing_item();
    ASSERT_EQ(stored(fixed, "Bulk_list").toInt(), 1) << shown_texts();
    EXPECT_EQ(submit::request_element(stored(fixed, "Bulk_data").toString(), u"Type").value_or(QString()), "9");

    const QString jug = QStringLiteral("Pot a lait en argent massif, poincon Minerve, vers 1900, monogramme efface");
    const qint64 auction = add_listing(jug, QStringLiteral("45,50"), QStringLiteral("1"));
    EXPECT_TRUE(w<QRadioButton>("Sell_format_opt_1").isChecked()) << "a new listing starts from the account's";
    click("Sell_format_opt_0");
    bulk_listing_item();
    ASSERT_EQ(stored(auction, "Bulk_list").toInt(), 1) << shown_texts();

    // Back on the teapot, the Lister shows its own format.
    select_row(fixed);
    show_page(lister_tab_page);
    EXPECT_TRUE(w<QRadioButton>("Sell_format_opt_1").isChecked());

    const auto sent = submit_bulk();
    ASSERT_EQ(sent.size(), 2u) << shown_texts();
    for (const auto& request : sent) {
        const QString title = QString::fromStdString(request.body_value("/request/Title"));
        SCOPED_TRACE(title.toStdString());
        EXPECT_EQ(request.body_value("/request/Type"), title == teapot ? "9" : "1");
        EXPECT_EQ(request.body_value("/request/MinimumBid"), title == teapot ? "0.99" : "45.50");
        EXPECT_EQ(request.body_value("/request/SiteId"), "71");
        EXPECT_EQ(request.body_value("/request/Currency"), "7");
    }
    EXPECT_EQ(stored(fixed, "Bulk_list").toInt(), 0) << shown_texts();
    EXPECT_EQ(stored(auction, "Bulk_list").toInt(), 0);
}
