// The floor for the start-up benchmark: a bare Qt window over the same book,
// a table of the account's running auctions by end date with the count and
// the price total in the status bar, and nothing else.
//   bare_window BOOK USER
#include "app/first_paint_report.h"

#include <QApplication>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!db.open())
        return 1;
    const QString user = QString::fromLocal8Bit(argv[2]);
    const QString where = QStringLiteral(" FROM seller WHERE Completed = 0 AND username = ? AND site = 'eBay'");

    QMainWindow window;
    QSqlQuery totals(db);
    totals.prepare(QStringLiteral("SELECT count(*), sum(Price)") + where);
    totals.addBindValue(user);
    totals.exec();
    totals.next();
    window.statusBar()->showMessage(QStringLiteral("Records Returned: %1   Total: %2")
                                        .arg(totals.value(0).toLongLong())
                                        .arg(totals.value(1).toLongLong() / 10000.0, 0, 'f', 2));

    QSqlQuery rows(db);
    rows.prepare(QStringLiteral("SELECT *") + where + QStringLiteral(" ORDER BY \"End\" DESC"));
    rows.addBindValue(user);
    rows.exec();
    QSqlQueryModel model;
    model.setQuery(std::move(rows));
    auto* table = new QTableView(&window);
    table->setModel(&model);
    window.setCentralWidget(table);
    window.resize(1280, 720);
    new gavelry::app::FirstPaintReport(window);
    window.show();
    return app.exec();
}
