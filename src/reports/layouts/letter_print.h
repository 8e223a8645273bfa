#pragma once

#include "platform/report/report_layout.h"

#include <QString>
#include <memory>

namespace gavelry::db {
class Database;
}

namespace gavelry::reports {

// The letter of the email page.
struct PrintLetter {
    QString body;
    QString to;
    QString subject;
};

// "To:" and "Subject:" over the letter body, which grows onto as many pages as it needs.
std::unique_ptr<report::Report> make_emailreport();

// print_email: the account and site keep one print row, replaced by this letter in
// one transaction; the result is emailreport over that row, ready for the viewer.
std::unique_ptr<report::Report> print_letter(db::Database& db, const PrintLetter& letter, const QString& account, const QString& site);

}
