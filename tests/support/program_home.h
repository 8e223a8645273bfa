#pragma once

#include "core/settings_store.h"
#include "platform/db/database.h"
#include "support/program_run.h"
#include "support/temp_book.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QString>

namespace gavelry::test {

// A fresh home for the built program: a book set up for one seller with one
// live auction, its folder in the settings, in American English.
struct ProgramHome {
    QString book;
    QString settings;
    QProcessEnvironment env;
};

// The one auction of a fresh program home: item 110588213471, Min Bid $45.00, running.
inline void add_seller_vase(db::Database& book, const QString& seller)
{
    book.execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, pending, quantity, Minbid, "
                                "Price, start, \"End\") VALUES ('110588213471', 'Roseville Pinecone vase, blue, shape "
                                "121-7, 1930s, no chips or crazing', ?, 'eBay', 0, 0, 1, 450000, 0, "
                                "'2026-12-12 18:00:00', '2036-12-19 18:00:00')"),
                 {seller});
}

inline ProgramHome seller_program_home(const QString& home, const QString& seller)
{
    const QString folder = home + "/books";
    QDir().mkpath(folder);
    ProgramHome made{folder + "/lv.mdb", home + "/.config/Gavelry.ini", fresh_home(home)};
    create_book(made.book);
    {
        db::Database book = db::Database::open_existing(made.book);
        book.execute(QStringLiteral("UPDATE setup SET Userid = ?, countrylocation = 0, Location = 'Hudson, New York'"), {seller});
        add_seller_vase(book, seller);
    }
    QDir().mkpath(home + "/.config");
    core::SettingsStore(made.settings).set("Database", "Path", folder);
    made.env.insert("LC_ALL", "en_US.UTF-8");
    made.env.insert("LANG", "en_US.UTF-8");
    return made;
}

}
