/*
 * Builds the program's main window over a temporary book and wires the accounts, lister and
 * picture parts onto it in the order the program uses. The constructor fixes the locale, stubs the
 * launcher, hands the scripted file chooser to the picture wiring, and stores the account and web
 * folder in setup. It leaves exactly one seller row and one Bidder row for that account and writes
 * three small JPEGs. open() then drives load, activation, account pick, layout and status before
 * turning to page 3, where the picture slots live. store, stored and dump read and write the
 * book's tables directly.
 */
#pragma once

#include "lister/widgets/lister_wiring.h"
#include "lister/picture_page/picture_page.h"
#include "lister/picture_page/picture_view.h"
#include "lister/widgets/picture_wiring.h"

#include "core/locale_helpers.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/view_bar.h"
#include "platform/db/data_control.h"
#include "setup/accounts_wiring.h"
#include "support/scripted_file_chooser.h"
#include "support/temp_book.h"
#include "support/window_controls.h"
#include "views/auction_views.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace gavelry::test {

// Written both as the setup Userid and as the username of each inserted row, so picking this
// account shows those rows.
inline const QString quayside = QStringLiteral("quayside_prints");
inline const QString web_folder = QStringLiteral("https://img.quayside.test/lots/");

// The main window over a fresh book, wired as the program does it, with the
// account "quayside_prints", one seller and one Bidder row of it, the
// placeholder beside the book and two pictures in a folder "pics".
class PictureWindow {
public:
    PictureWindow()
    {
        // The locale is set first because the strings are read for ctx().locale.
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx().locale_strings = core::read_locale_strings(ctx().locale);
        // Answers true for any program and arguments without starting anything.
        window.set_launcher([](const QString&, const QStringList&) { return true; });
        // Members are all built before the body runs, so the picture wiring already exists here.
        pictures.set_file_chooser(files);
        book.db().execute(QStringLiteral("UPDATE setup SET Userid = ?, ebay_image_loc = ?"), {quayside, web_folder});
        // rs_setup holds rows read before the UPDATE; without the requery the context would keep
        // the old Userid and web folder.
        ctx().rs_setup.requery();
        // Emptying both tables leaves the one inserted row each, which store() relies on since it
        // updates every row.
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        book.db().execute(QStringLiteral("DELETE FROM Bidder"));
        book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, Completed, pending, \"End\") "
                                         "VALUES ('9001', ?, 'eBay', 0, 0, '2026-12-30 10:00:00')"),
                          {quayside});
        book.db().execute(QStringLiteral("INSERT INTO Bidder (item, username, site, Completed, watching, \"End\") "
                                         "VALUES ('7001', ?, 'eBay', 0, 0, '2026-12-30 10:00:00')"),
                          {quayside});
        // QImage::save writes into an existing folder, so "pics" must be made before the two saves
        // below.
        QDir(book.folder()).mkpath(QStringLiteral("pics"));
        front = book.folder() + QStringLiteral("/pics/lot17 front.jpg");
        back = book.folder() + QStringLiteral("/pics/Lot17-Back.JPG");
        // Landscape 120 x 90 and portrait 90 x 120 let the width label show which picture a slot
        // holds.
        make_jpeg(front, 120, 90);
        make_jpeg(back, 90, 120);
        make_jpeg(placeholder(), 40, 40);
    }

    static void make_jpeg(const QString& path, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(200, 80, 40));
        // ASSERT_TRUE only returns from this helper; the failure is recorded and the caller
        // carries on.
        ASSERT_TRUE(image.save(path, "JPG")) << path.toStdString();
    }

    // The load, the first activation, the account picked, then "Image (F5)".
    void open(const QString& layout = QStringLiteral("Seller"))
    {
        ASSERT_TRUE(window.Form_Load());
        window.Form_Activate();
        pick_account(window, quayside);
        // The layout list is clicked only when the selection differs, so "Seller" on a Seller
        // selection is not clicked again.
        if (layout != ctx().selection.auction_type)
            window.auction_views().Auction_type_lst_Click(layout);
        window.auction_views().Auction_status_lst_Click(QStringLiteral("Auctions in Progress"));
        window.set_current_page(3);
    }

    void store(const QString& table, const QString& field, const QVariant& value)
    {
        // No WHERE clause: every row of the table gets the value. Table and field are spliced into
        // the SQL, so only literal names belong here.
        book.db().execute(QStringLiteral("UPDATE %1 SET \"%2\" = ?").arg(table, field), {value});
    }
    QVariant stored(const QString& table, const QString& field)
    {
        const auto rows = book.db().rows(QStringLiteral("SELECT \"%1\" FROM %2").arg(field, table));
        // Reads the first row only; an empty table gives a null QVariant.
        return rows.empty() ? QVariant() : rows.front().value(field);
    }
    // Every field of every row of the table, to show that nothing changed.
    QString dump(const QString& table)
    {
        QStringList out;
        for (const db::Record& r : book.db().rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table))) {
            for (int i = 0; i < r.field_count(); ++i)
                out << r.value_at(i).toString() + (r.value_at(i).isNull() ? QStringLiteral("<null>") : QString());
        }
        // Rows come in rowid order, so unchanged tables give the same string each time.
        return out.join(QLatin1Char('|'));
    }

    QString placeholder() { return book.folder() + QStringLiteral("/default.jpg"); }
    lister::PictureView& slot(int k) { return pictures.page().PicBuf1(k); }
    // Emits the slot's clicked signal directly rather than sending a mouse event.
    void click(int k) { emit slot(k).clicked(); }
    void tool(int index) { pictures.page().toolbar_button(index).trigger(); }
    QString label(int element) { return w<QLabel>(QStringLiteral("Label1_%1").arg(element)).text(); }
    QString box(const char* name) { return w<QLineEdit>(QLatin1String(name)).text(); }
    // Writes the edited fields back to the row; picurl reaches the table only through this.
    void save_row() { ctx().views->save_data_changed(); }

    template <class W>
    W& w(const QString& name)
    {
        return test::control<W>(window, name);
    }

    core::AppContext& ctx() { return book.context(); }
    ScriptedPrompter& prompter() { return book.prompter; }

    // Declaration order is construction order: book must come before window, which takes ctx()
    // from it.
    TempBook book;
    ScriptedFileChooser files;
    QString front;
    QString back;
    mainwindow::frmmainfrm window{ctx()};
    setup::AccountsWiring& accounts = setup::install_accounts(window);
    // Both installs take setup_datacontrl from accounts, so accounts must be declared above them.
    lister::ListerWiring& lister = lister::install_lister(window, accounts.accounts().setup_datacontrl);
    lister::PictureWiring& pictures = lister::install_pictures(window, accounts.accounts().setup_datacontrl);
};

}
