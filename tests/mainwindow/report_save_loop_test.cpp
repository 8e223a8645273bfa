#include "composed_window.h"
#include "report_steps.h"

#include "mainwindow/pages.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <clocale>

using namespace gavelry;
using reports::ViewerWaits;

namespace {

// A report's background job waits as long as it takes: on a loaded machine, or
// under a sanitizer, that is minutes. A job that never ends meets the test's
// own time limit first.
constexpr int long_wait = 15 * 60 * 1000;

const QString account = QStringLiteral("rivegauche_brocante");

// A French seller's book: a quarter of sales, some paid and some not, and
// purchases whose feedback is still to be left.
void add_book(db::Database& db, int sales, int purchases)
{
    db::Transaction t(db);
    db::Statement sale = db.prepare(QStringLiteral(
        "INSERT INTO seller (item, username, site, Title, Id, Name, Email, address, \"End\", Price, Ship_cost, Cost, fee_insertion, "
        "fee_final_value, Completed, Reserve_met, Trans_comp, Payment, Feedback, Status_date) "
        "VALUES (?, ?, 'eBay', ?, ?, ?, ?, ?, ?, ?, 69000, 150000, 3500, 98700, 1, 1, ?, ?, 0, ?)"));
    for (int i = 0; i < sales; ++i) {
        const QDateTime end(QDate(2026, 1, 2).addDays(i % 88), QTime(20, 15));
        sale.execute({QString::number(120000000000LL + i * 613), account,
                      QStringLiteral("Lampe Art déco chrome et bakélite, abat-jour d'origine, recâblée en 2025, lot n° %1").arg(i / 5, 5, 10, QChar(u'0')),
                      QStringLiteral("acheteur_%1").arg(i % 37), QStringLiteral("Marguerite Vogelsang-Okonkwo %1").arg(i),
                      QStringLiteral("marguerite%1@example.fr").arg(i),
                      QStringLiteral("Marguerite Vogelsang-Okonkwo\n12, rue des Petits-Champs\nBâtiment B, 3e étage\n75002 Paris\nFrance"),
                      end.toString(Qt::ISODate), qint64(9870000 + (i % 977) * 1300), i % 3 ? 1 : 0, i % 2, end.addDays(3).toString(Qt::ISODate)});
    }
    db::Statement purchase = db.prepare(QStringLiteral(
        "INSERT INTO Bidder (item, username, site, Title, Id, Seller_id, Seller_email, name, \"End\", Price, ship_cost, Completed, "
        "Trans_comp, Payment, Feedback, Reserve_met, Status_date) VALUES (?, ?, 'eBay', ?, ?, ?, ?, ?, ?, ?, 45000, 1, 1, 1, 0, 1, ?)"));
    for (int i = 0; i < purchases; ++i) {
        const QDateTime end(QDate(2026, 1, 5).addDays(i % 80), QTime(18, 40));
        purchase.execute({QString::number(220044800000LL + i), account,
                          QStringLiteral("Pendule de cheminée Napoléon III en bronze doré, mouvement révisé, clé d'origine, n° %1").arg(i),
                          account, QStringLiteral("brocante_du_marais_%1").arg(i % 11), QStringLiteral("vendeur%1@example.fr").arg(i % 11),
                          QStringLiteral("Édouard Lefèvre-Daubigny"), end.toString(Qt::ISODate), qint64(1250000 + i * 700),
                          end.addDays(2).toString(Qt::ISODate)});
    }
    t.commit();
}

// Save Report on every entry of the list in turn, as the scripted run that
// once ended the program did it: in French, each entry clicked twice, then
// saved in each of the four formats.
class ReportSaveLoop : public ::testing::Test {
protected:
    ReportSaveLoop()
    {
        // The C library's locale as a French desktop sets it (Qt takes it from LANG at the start).
        std::setlocale(LC_ALL, "fr_FR.UTF-8");
        test::start_book(book, account, QLocale(QLocale::French, QLocale::France));
        QDir().mkpath(out);
        add_book(book.db(), 400, 120);
        composed.open();
        test::pick_account(composed.window, account);
        composed.window.set_current_page(mainwindow::reports_page);
        for (auto [box, text] : {std::pair(page().ctDEdit1_3, QStringLiteral("01/01/2026")), std::pair(page().ctDEdit1_4, QStringLiteral("31/03/2026"))}) {
            box->selectAll();
            QTest::keyClicks(box, text);
        }
    }

    ~ReportSaveLoop() override { std::setlocale(LC_ALL, before.c_str()); }

    reports::ReportsPage& page() { return *qobject_cast<reports::ReportsPage*>(composed.window.page(mainwindow::reports_page)); }
    reports::ReportViewer& viewer() { return *page().arv; }
    QAction& save_button() { return *page().ctToolBar6->actions().at(1); }
    bool wait_for_job_end() { return QTest::qWaitFor([this] { return viewer().job() == ViewerWaits::Job::None; }, long_wait); }

    // The entry clicked twice in quick turn, as a hurried hand does.
    void click_twice(int node)
    {
        test::click_report_entry(page(), node);
        test::click_report_entry(page(), node);
    }

    // Save Report into `path`; returns once the click has, the Save still running.
    void save_as(const QString& path)
    {
        composed.files.answers.push_back(path);
        save_button().trigger();
    }

    // A Save that ran said so and left its file; one the entry refused left none.
    void expect_saved(const QString& path)
    {
        const QString status = book.context().status_bar.status();
        if (status == QStringLiteral("Report saved to ") + path)
            EXPECT_TRUE(QFileInfo(path).size() > 0) << path.toStdString();
        else
            EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString() << ": " << status.toStdString();
        EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown.back().text.toStdString();
    }

    const std::string before = std::setlocale(LC_ALL, nullptr);
    test::TempBook book;
    test::ComposedWindow composed{book.context()};
    const QString out = book.folder() + QStringLiteral("/enregistrés");
};

TEST_F(ReportSaveLoop, EveryEntryClickedTwiceSavesInEachFormat)
{
    int saved = 0;
    for (int node = 2; node <= 21; ++node) {
        SCOPED_TRACE(node);
        for (const char* suffix : {"pdf", "html", "txt", "xlsx"}) {
            SCOPED_TRACE(suffix);
            click_twice(node);
            // Save pressed at once, or once the count has come some way, as the file dialog takes its time.
            QTest::qWait(node % 3 * 15);
            const QString path = out + QStringLiteral("/rapport %1.%2").arg(node).arg(QLatin1String(suffix));
            ASSERT_TRUE(test::save_report(page(), composed.files, path));
            expect_saved(path);
            saved += QFileInfo::exists(path);
        }
    }
    EXPECT_GT(saved, 40);
}

// The list answers while a Save runs: another entry clicked, twice, shows
// that report, and the Save in flight still writes the one it was asked for.
TEST_F(ReportSaveLoop, EntriesClickedWhileASaveRunsLeaveItsFileWhole)
{
    int in_flight = 0;
    for (int node : {4, 21, 16, 21}) {
        SCOPED_TRACE(node);
        for (const char* suffix : {"pdf", "xlsx"}) {
            SCOPED_TRACE(suffix);
            click_twice(node);
            const QString path = out + QStringLiteral("/rapport %1.%2").arg(node).arg(QLatin1String(suffix));
            save_as(path);
            in_flight += viewer().job() == ViewerWaits::Job::Save;
            click_twice(node == 4 ? 21 : 4);
            click_twice(node);
            ASSERT_TRUE(wait_for_job_end());
            EXPECT_TRUE(QFileInfo(path).size() > 0) << book.context().status_bar.status().toStdString();
        }
    }
    EXPECT_GT(in_flight, 0) << "every Save ended before the list was clicked";
}

}
