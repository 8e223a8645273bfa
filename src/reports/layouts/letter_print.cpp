/*
 * Builds the printable letter layout, and prints a letter by storing it as the single print row of
 * an account and site. It then returns that layout with a query bound to the same row.
 */
#include "reports/layouts/letter_print.h"

#include "platform/db/database.h"
#include "reports/layouts/layout_kit.h"

namespace gavelry::reports {

using namespace report;
using namespace kit;

std::unique_ptr<Report> make_emailreport()
{
    auto r = std::make_unique<Report>();
    const Font b12 = pt(12, true);
    Section& ph = r->add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 1350);
    ph.add(label(QStringLiteral("Label1"), QStringLiteral("To:"), 180, 90, 540, 270, b12));
    ph.add(label(QStringLiteral("Label3"), QStringLiteral("Subject:"), 180, 720, 1170, 270, b12));
    // can_grow lets a long recipient or subject take more than one line.
    ph.add(field(QStringLiteral("txtemailtext_to"), QStringLiteral("emailtext_to"), 1440, 90, 7200, 270, {}, b12)).can_grow = true;
    ph.add(field(QStringLiteral("txtemailtext_subject"), QStringLiteral("emailtext_subject"), 1440, 720, 7200, 270, {}, b12)).can_grow = true;
    Section& d = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), 615);
    d.add(field(QStringLiteral("txtemailtext"), QStringLiteral("emailtext"), 90, 180, 8640, 270, {}, pt(12))).can_grow = true;
    r->add_section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 360);
    return r;
}

std::unique_ptr<Report> print_letter(db::Database& db, const PrintLetter& letter, const QString& account, const QString& site)
{
    {
        // The delete and insert commit together, so the viewer's query finds this letter for the
        // account and site, not an earlier print row.
        db::Transaction t(db);
        db.execute(QStringLiteral("DELETE FROM Bulk WHERE printletter = 1 AND username = ? AND site = ?"), {account, site});
        db.execute(QStringLiteral("INSERT INTO Bulk (emailtext, emailtext_to, emailtext_subject, username, site, printletter) "
                                  "VALUES (?, ?, ?, ?, ?, 1)"),
                   {letter.body, letter.to, letter.subject, account, site});
        t.commit();
    }
    auto r = make_emailreport();
    // Same filter as the delete above, so the report reads only the row just written for this
    // account and site.
    r->query_sql = QStringLiteral("SELECT * FROM Bulk WHERE printletter = 1 AND username = ? AND site = ?");
    r->query_values = {account, site};
    return r;
}

}
