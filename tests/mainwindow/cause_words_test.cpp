/*
 * Runs one parameterised test over a table of failure cases, checking that each failure box speaks
 * the program's own words. Each case's run function builds its own situation (a temporary book, a
 * composed window, a program start, a backup at quit or a report save), lets the program fail, and
 * returns a Shown holding the boxes with only an OK button, the folders whose text must not
 * appear, and any other faults it found. Window, add_sales, report_saved_to, backup_at_quit and
 * start_in are shared setup for the cases. The test then checks every line of every box and looks
 * for the case's expected sentence.
 */
#include "composed_window.h"
#include "report_steps.h"

#include "core/program_start.h"
#include "ebayapi/ebay_errors.h"
#include "ebayapi/legacy_xml_api.h"
#include "ebayapi/trading_call.h"
#include "lister/widgets/lister_page.h"
#include "mainwindow/pages.h"
#include "mainwindow/shutdown.h"
#include "platform/db/db_error.h"
#include "platform/net/http_client.h"
#include "platform/net/transfer_failure_text.h"
#include "reports/widgets/reports_page.h"
#include "sellerimport/import_failure.h"
#include "support/book_lock.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace gavelry;

namespace {

// One account name serves three uses: it starts the book, it is picked in the window, and it is
// the username of the rows add_sales writes.
const QString account = QStringLiteral("kittiwake_antiques");

// A window over a book, composed as main composes it, shown and active so
// that keys reach it as a user's do.
struct Window {
    // The book is built first, then composed from book.context(); the body starts the book for the
    // account, opens the window at a fixed size, picks the account, and shows and activates the
    // window so key clicks reach it.
    explicit Window(test::TempBook::File file = test::TempBook::File::writable) : book(file)
    {
        test::start_book(book, account);
        composed.window.resize(1366, 768);
        composed.open();
        test::pick_account(composed.window, account);
        composed.window.show();
        QApplication::setActiveWindow(&composed.window);
        // Boxes from opening and picking the account are dropped, so told() later sees only the
        // boxes caused by the case itself.
        book.prompter.shown.clear();
    }
    core::AppContext& ctx() { return book.context(); }
    template <class W>
    W& w(const char* name)
    {
        // Widgets are looked up by object name through the composed window, so a wrong name fails
        // there rather than here.
        return composed.w<W>(QLatin1String(name));
    }
    void press_key(Qt::Key key)
    {
        // Events are processed after the key so the command's handling, and any box it shows, is
        // finished before the caller checks.
        QTest::keyClick(&composed.window, key);
        QApplication::processEvents();
    }
    void type_in(QLineEdit& box, const QString& text)
    {
        // Selecting all first makes the typed keys replace the box's text instead of adding to it.
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, text);
    }

    // Declared before composed on purpose: members are built in declaration order, and composed's
    // initializer reads book.context().
    test::TempBook book;
    test::ComposedWindow composed{book.context()};
};

// Sales of a Whitby dealer, for a report with rows.
void add_sales(db::Database& db)
{
    // All twelve rows go in through one prepared statement inside one transaction, which is
    // committed at the end.
    db::Transaction t(db);
    db::Statement sale = db.prepare(QStringLiteral(
        "INSERT INTO seller (item, username, site, Title, Id, Name, address, \"End\", Price, Ship_cost, Completed, Reserve_met, "
        "Trans_comp, Payment) VALUES (?, ?, 'eBay', ?, ?, 'Eleanor Fothergill-Ramsden', ?, ?, ?, 45000, 1, 1, 1, 1)"));
    // For lot i the item is 130000000000 + 17i (lot 11 gives 130000000187) and the price is
    // 12500000 + 1300i (lot 11 gives 12514300); end days are one apart, so all twelve fall inside
    // the range report_saved_to types into the date boxes.
    for (int i = 0; i < 12; ++i)
        sale.execute({QString::number(130000000000LL + i * 17), account,
                      QStringLiteral("Whitby jet mourning brooch, carved rose, Victorian, original pin and clasp, lot %1").arg(i),
                      QStringLiteral("jetcollector_%1").arg(i),
                      QStringLiteral("Eleanor Fothergill-Ramsden\nFlat 4, Abbey View\n17 Church Street\nWhitby YO22 4DE\nUnited Kingdom"),
                      QDateTime(QDate(2026, 1, 3).addDays(i), QTime(19, 30)).toString(Qt::ISODate), qint64(12500000 + i * 1300)});
    t.commit();
}

// What one case showed: the boxes that tell a failure (questions are not
// built from a cause), and any folder the lines must not name.
struct Shown {
    // Only boxes with just an OK button are kept here; paths lists folders whose full text no line
    // may contain.
    std::vector<test::ScriptedPrompter::Shown> boxes;
    QStringList paths;
    // What else the case found wrong (a file the program changed).
    QStringList faults;
};

// Keeps the prompter's boxes in the order shown, dropping every box whose buttons are anything but
// OK alone.
std::vector<test::ScriptedPrompter::Shown> told(const test::ScriptedPrompter& prompter)
{
    std::vector<test::ScriptedPrompter::Shown> out;
    for (const auto& s : prompter.shown)
        if (s.buttons == core::PromptButtons::Ok)
            out.push_back(s);
    return out;
}

struct CauseCase {
    const char* name;
    // A box must say this (what was not done, or the cause).
    const char* says;
    // Called once per test run, so each case builds its book, window or folders afresh and nothing
    // carries over between cases.
    std::function<Shown()> run;
};

void PrintTo(const CauseCase& c, std::ostream* os) { *os << c.name; }

// The operating system's own texts, in the language the program runs in
// and in English: none may reach a box.
QStringList os_texts()
{
    QStringList texts;
    // Each error number's text comes from strerror and is decoded with the local codec, so the
    // messages match the language the program runs in; the fixed English and French strings cover
    // the same messages whatever the locale.
    for (int e : {ENOENT, EACCES, EPERM, ENOSPC, EROFS, ENOTDIR, EISDIR, EIO})
        texts << QString::fromLocal8Bit(std::strerror(e));
    texts << QStringLiteral("No such file or directory") << QStringLiteral("Permission denied")
          << QStringLiteral("No space left on device") << QStringLiteral("Aucun fichier ou dossier de ce type");
    return texts;
}

// Matched case-insensitively in the test, so "sqlite" also catches "SQLite"; "mismatch" catches
// any parser wording that uses the word, not only the full phrase.
const QStringList library_texts = {
    QStringLiteral("database is locked"), QStringLiteral("Start-end tags mismatch"), QStringLiteral("mismatch"),
    QStringLiteral("at byte"), QStringLiteral("sqlite"), QStringLiteral("curl"), QStringLiteral("Disk or network error"),
    QStringLiteral("Unrecognized database format"), QStringLiteral("Cannot write"), QStringLiteral("Cannot create")};

// Opens a window with sales, sets the report's date range, picks report entry 4 and saves it to
// target; a save that never ends is recorded as a fault, and both the book's folder and the
// target's folder are forbidden in the lines.
Shown report_saved_to(const QString& target)
{
    Window win;
    add_sales(win.book.db());
    win.composed.window.set_current_page(mainwindow::reports_page);
    auto& page = *qobject_cast<reports::ReportsPage*>(win.composed.window.page(mainwindow::reports_page));
    // Both date boxes are selected first so the typed dates replace whatever they held.
    for (auto [box, text] : {std::pair(page.ctDEdit1_3, QStringLiteral("01/01/2026")), std::pair(page.ctDEdit1_4, QStringLiteral("03/31/2026"))}) {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    test::click_report_entry(page, 4);
    win.book.prompter.shown.clear();
    Shown s;
    // Boxes shown while setting up the report were cleared just before, so only the save's boxes
    // are kept.
    if (!test::save_report(page, win.composed.files, target))
        s.faults << QStringLiteral("the Save did not end");
    s.boxes = told(win.book.prompter);
    s.paths << win.book.folder() << QFileInfo(target).absolutePath();
    return s;
}

// When arrange cannot build the situation it returns false; skipped then records why, using the
// disk's own reason when one was created, and an empty Shown comes back.
Shown backup_at_quit(const std::function<bool(test::TempBook&, std::optional<test::SmallDisk>&)>& arrange, QStringList& skipped)
{
    test::TempBook book;
    std::optional<test::SmallDisk> disk;
    Shown s;
    if (!arrange(book, disk)) {
        skipped << (disk ? disk->absent() : QStringLiteral("not arranged"));
        return s;
    }
    // The scripted Yes answers the offer to back up, so the backup is actually attempted and can
    // fail.
    book.prompter.answers = {core::PromptAnswer::Yes};
    mainwindow::offer_backup(book.context(), 0);
    s.boxes = told(book.prompter);
    s.paths << book.folder();
    return s;
}

// The program started over a folder the arrangement prepared (its settings
// written, the default folder returned); no line may name any folder under it.
Shown start_in(const std::function<QString(const QString& root, core::SettingsStore& settings)>& arrange)
{
    // Everything lives under a temporary folder; the arrangement writes the settings and returns
    // the default folder passed to program_start.
    QTemporaryDir root;
    core::SettingsStore settings(root.path() + QStringLiteral("/settings.ini"));
    const QString default_folder = arrange(root.path(), settings);
    test::ScriptedPrompter prompter;
    core::FixedClock clock(QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
    core::MemoryStatusBar status;
    const auto ctx = core::program_start(settings, prompter, clock, status, default_folder);
    Shown s{told(prompter), {root.path()}, {}};
    // A start that yields a context means the failure never happened, which is itself a fault.
    if (ctx)
        s.faults << QStringLiteral("the program started");
    for (const auto& b : s.boxes)
        if (b.title != QLatin1String("Startup Error"))
            s.faults << QStringLiteral("a start's box titled ") + b.title;
    return s;
}

const std::vector<CauseCase>& cases()
{
    // The table is built once on first call; INSTANTIATE_TEST_SUITE_P reads it through ValuesIn,
    // and each test takes one entry.
    static const std::vector<CauseCase> all = {
        {"AConnectionCutBeforeTheAnswer", "The connection was lost before the answer came.",
         [] {
             test::TempBook book;
             // The detail is curl's text for a receive error, which must not surface, since "curl"
             // is among library_texts.
             const net::TransportError e(net::TransportFailure::Dropped, net::transfer_failure_text(CURLE_RECV_ERROR));
             ebayapi::no_answer_box(book.prompter, e.kind(), e.detail(), false);
             return Shown{told(book.prompter), {book.folder()}, {}};
         }},
        {"AnAnswerThatIsNoXml", "eBay's answer came cut off or unreadable.",
         [] {
             test::TempBook book;
             try {
                 // The closing tag does not match the opening one, so reading is expected to
                 // throw; if nothing is thrown no box appears and the test's non-empty check
                 // fails.
                 ebayapi::read_legacy_reply("<?xml version=\"1.0\"?><GetSellerListResponse><Ack>Success</Ack></eBay>");
             } catch (const net::TransportError& e) {
                 ebayapi::no_answer_box(book.prompter, e.kind(), e.detail(), false);
             }
             return Shown{told(book.prompter), {book.folder()}, {}};
         }},
        // A proxy's page where eBay's reply should be: the server answered, so
        // nothing says the computer may be offline.
        {"AWebPageForAnAnswer", "The answer is a web page, not eBay's reply: a proxy or a sign-in page may stand in the way.",
         [] {
             test::TempBook book;
             try {
                 // A sign-in page in XHTML stands where the trading reply should be; the box must
                 // not say the computer may be offline.
                 ebayapi::read_trading_reply("<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>"
                                             "Sign in</title></head><body><p>Please sign in to continue.</p></body></html>",
                                             QStringLiteral("GeteBayOfficialTime"));
             } catch (const net::TransportError& e) {
                 ebayapi::no_answer_box(book.prompter, e.kind(), e.detail(), false);
             }
             Shown s{told(book.prompter), {book.folder()}, {}};
             for (const auto& b : s.boxes)
                 if (b.text.contains(QLatin1String("not be connected")))
                     s.faults << QStringLiteral("an answer told as no connection");
             return s;
         }},
        {"AServerFailureStatus", "The server answered with HTTP status 500.",
         [] {
             test::TempBook book;
             // An HTTP status failure with code 500; as with the web page, an answer from the
             // server must not be told as a missing connection.
             const net::TransportError e(net::TransportFailure::HttpStatus, QStringLiteral("The server answered with HTTP status 500."), 500);
             ebayapi::no_answer_box(book.prompter, e.kind(), e.detail(), false);
             Shown s{told(book.prompter), {book.folder()}, {}};
             for (const auto& b : s.boxes)
                 if (b.text.contains(QLatin1String("not be connected")))
                     s.faults << QStringLiteral("an answer told as no connection");
             return s;
         }},
        {"AnImportIntoABookAnotherProgramHolds", "The book is in use by another program.",
         [] {
             test::TempBook book;
             // A short busy timeout makes the blocked update fail quickly; the second connection
             // holds an exclusive transaction with a write, so the book's own update cannot
             // proceed.
             book.db().execute(QStringLiteral("PRAGMA busy_timeout = 100"));
             db::Database other = db::Database::open_existing(book.path());
             other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
             other.execute(QStringLiteral("UPDATE Misc SET Ebay_hour_difference = Ebay_hour_difference"));
             sellerimport::ImportFailure f;
             try {
                 book.db().execute(QStringLiteral("UPDATE seller SET Title = 'x' WHERE item = '220000000001'"));
             } catch (...) {
                 // The failure is captured inside the catch, then the other connection rolls back,
                 // so the reports below are made from the captured failure alone.
                 f = sellerimport::current_failure();
             }
             other.execute(QStringLiteral("ROLLBACK"));
             sellerimport::report_listing_import_failure(book.context(), f, QStringLiteral("220000000001"),
                                                         {sellerimport::ImportKept::Rows::Auctions, 0});
             sellerimport::report_general_import_failure(book.context(), f, false);
             Shown s{told(book.prompter), {book.folder()}, {}};
             for (const auto& b : s.boxes)
                 if (b.title.startsWith(QLatin1String("Error 3043")))
                     s.faults << QStringLiteral("a lock titled as a disk or network error");
             return s;
         }},
        {"ABackupWhoseFolderCannotBeMade", "The database could not be backed up.",
         [] {
             QStringList skipped;
             return backup_at_quit(
                 [](test::TempBook& book, std::optional<test::SmallDisk>&) {
                     // A plain file named backup sits where the backup folder must be made;
                     // arrangement counts only if the file was opened and written.
                     QFile in_the_way(book.folder() + QStringLiteral("/backup"));
                     return in_the_way.open(QIODevice::WriteOnly) && in_the_way.write("not a folder") > 0;
                 },
                 skipped);
         }},
        {"ABackupOnAFullDisk", "The disk is full.",
         [] {
             QStringList skipped;
             Shown s = backup_at_quit(
                 [](test::TempBook& book, std::optional<test::SmallDisk>& disk) {
                     const QString folder = book.folder() + QStringLiteral("/backup");
                     QDir().mkpath(folder);
                     // A 16 KiB disk is mounted over the backup folder; without the right to
                     // mount, mounted() is false and the case ends with no boxes, which the test
                     // turns into a skip.
                     disk.emplace(folder, 16 * 1024);
                     return disk->mounted();
                 },
                 skipped);
             if (!skipped.isEmpty())
                 std::cout << "skipped: " << skipped.join(u' ').toStdString() << std::endl;
             return s;
         }},
        {"AStartOnAFileThatIsNoBook", "The file is not a book of this program, or it is damaged.",
         [] {
             QTemporaryDir root;
             const QString folder = root.path() + QStringLiteral("/Auctions");
             QDir().mkpath(folder);
             // A file of text lines, not a database, stands at the default book name in the folder
             // the settings point to.
             const QString file = folder + core::default_database_file_name();
             const QByteArray bytes = "Seller\r\n\"kittiwake_antiques\"\r\nAll Auctions\r\nSelect * From seller\r\neBay\r\n";
             {
                 QFile f(file);
                 f.open(QIODevice::WriteOnly);
                 f.write(bytes);
             }
             // A known mode is set so the program's start can be checked for changing it.
             const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
             QFile::setPermissions(file, mode);
             core::SettingsStore settings(root.path() + QStringLiteral("/settings.ini"));
             settings.set(QStringLiteral("Database"), QStringLiteral("Path"), folder);
             test::ScriptedPrompter prompter;
             core::FixedClock clock(QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
             core::MemoryStatusBar status;
             const auto ctx = core::program_start(settings, prompter, clock, status, root.path() + QStringLiteral("/default"));
             Shown s{told(prompter), {folder}, {}};
             if (ctx)
                 s.faults << QStringLiteral("the file was opened as a book");
             const auto user = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
             // User bits are masked out because Qt reports them for the current user; the rest
             // must equal the mode set above, so adding group write, for example, is reported.
             if ((QFile::permissions(file) & ~user) != mode)
                 s.faults << QStringLiteral("the file's mode was changed");
             QFile f(file);
             // The file must still hold exactly the bytes written before the start.
             if (!f.open(QIODevice::ReadOnly) || f.readAll() != bytes)
                 s.faults << QStringLiteral("the file was changed");
             return s;
         }},
        // The book's folder on a memory stick not plugged in.
        {"AStartInAFolderThatIsGone", "The book's folder could not be found.",
         [] {
             // The settings point to a folder under root that was never made.
             return start_in([](const QString& root, core::SettingsStore& settings) {
                 settings.set(QStringLiteral("Database"), QStringLiteral("Path"), root + QStringLiteral("/KINGSTON/Auctions 2026"));
                 return root + QStringLiteral("/default");
             });
         }},
        {"AFirstStartWhereTheBooksFolderCannotBeMade", "The book's folder could not be made.",
         [] {
             return start_in([](const QString& root, core::SettingsStore&) {
                 // A plain file named share blocks making the default folder beneath it.
                 QFile in_the_way(root + QStringLiteral("/share"));
                 in_the_way.open(QIODevice::WriteOnly);
                 in_the_way.write("not a folder");
                 return root + QStringLiteral("/share/gavelry");
             });
         }},
        {"AFirstStartWhereTheBookCannotBeMade", "The book could not be made in its folder.",
         [] {
             return start_in([](const QString& root, core::SettingsStore&) {
                 const QString folder = root + QStringLiteral("/default");
                 QDir().mkpath(folder);
                 // A link to a book that is gone: nothing may be made in its place.
                 QFile::link(root + QStringLiteral("/gone.mdb"), folder + core::default_database_file_name());
                 return folder;
             });
         }},
        {"ABookGoneWhenOpened", "The book could not be found.",
         [] {
             QTemporaryDir root;
             test::ScriptedPrompter prompter;
             try {
                 // Opening a book that does not exist throws a DbError, which is handed to the
                 // startup reporter.
                 db::Database::open_existing(root.path() + core::default_database_file_name());
             } catch (const db::DbError& e) {
                 core::report_startup_failure(prompter, e);
             }
             return Shown{told(prompter), {root.path()}, {}};
         }},
        {"AReportSavedWhereNoFileCanBe", "The report was not saved as Sales Q1 2026.pdf.",
         [] { return report_saved_to(QStringLiteral("/proc/Sales Q1 2026.pdf")); }},
        // /proc is there but makes no file: no missing folder is told.
        {"AReportSavedIntoProcSaysWhy", "The folder does not take new files.",
         [] { return report_saved_to(QStringLiteral("/proc/Sales Q1 2026.pdf")); }},
        // The book's cause under what was not done, as a sentence of its own.
        {"BulkListingTagsRemovedOnALockedBook", "The bulk listing tags could not be removed.\nThe book is in use by another program.",
         [] {
             // Rows are flagged for bulk listing and the book's lock is held while list bar group
             // 4, item 4 is clicked.
             Window win;
             add_sales(win.book.db());
             win.book.db().execute(QStringLiteral("UPDATE seller SET Bulk_list = 1 WHERE username = ?"), {account});
             test::HeldBookLock lock(win.book.path());
             win.composed.click_list_bar(4, 4);
             return Shown{told(win.book.prompter), {win.book.folder()}, {}};
         }},
        {"AReportSavedIntoAFolderThatTakesNoFile", "The report was not saved as Sales Q1 2026.xlsx.",
         [] { return report_saved_to(QStringLiteral("/sys/Sales Q1 2026.xlsx")); }},
        {"AReportSavedIntoAMissingFolder", "The report was not saved as Sales Q1 2026.txt.",
         [] { return report_saved_to(QDir::tempPath() + QStringLiteral("/no such folder 7f3a/Sales Q1 2026.txt")); }},
        {"SetupSavedOnAReadOnlyBook", "The setup could not be saved.",
         [] {
             // On a read-only book, F11 leads to the setup box; the name is typed, Tab leaves the
             // box, and the button is clicked.
             Window win(test::TempBook::File::read_only);
             win.press_key(Qt::Key_F11);
             auto& name = win.w<QLineEdit>("setup_txt_3");
             win.type_in(name, QStringLiteral("Kittiwake Antiques & Curios Ltd"));
             QTest::keyClick(&name, Qt::Key_Tab);
             QTest::mouseClick(&win.w<QPushButton>("setup_btn_0"), Qt::LeftButton);
             QApplication::processEvents();
             Shown s{told(win.book.prompter), {win.book.folder()}, {}};
             for (const auto& b : s.boxes)
                 if (b.text.contains(QLatin1String("pressed again")))
                     s.faults << QStringLiteral("a read-only book is said to store it later");
             return s;
         }},
        // A book that can never store them asks whether to go on without them.
        {"ListingPreferencesOnAReadOnlyBook", "The listing preferences cannot be saved: the book is read-only.",
         [] {
             Window win(test::TempBook::File::read_only);
             win.composed.window.SSTab1().setCurrentIndex(mainwindow::lister_page);
             QTabWidget& tabs = win.composed.lister.page().SSTab2();
             tabs.setCurrentWidget(tabs.findChild<QWidget*>(QStringLiteral("shipping_tab")));
             QTest::mouseClick(&win.w<QRadioButton>("shipping_cost_opt_1"), Qt::LeftButton);
             auto& handling = win.w<QLineEdit>("Ipurhase_S_and_H_txt");
             win.type_in(handling, QStringLiteral("12.50"));
             QTest::keyClick(&handling, Qt::Key_Tab);
             QTest::mouseClick(&win.w<QPushButton>("ctbutton_1"), Qt::LeftButton);
             QApplication::processEvents();
             // All boxes are kept here, not only OK boxes, because this case's expected sentence
             // comes in a question.
             Shown s{win.book.prompter.shown, {win.book.folder()}, {}};
             for (const auto& b : s.boxes)
                 if (b.text.contains(QLatin1String("the next command saves")))
                     s.faults << QStringLiteral("a read-only book is said to store them later");
             return s;
         }},
    };
    return all;
}

class CauseWords : public ::testing::TestWithParam<CauseCase> {};

}

// Every box that tells why something was not done speaks the program's
// words: each line starts with a capital (or "eBay") and ends with a full
// stop, names no folder, and holds no text of the operating system or of a
// library; the line that says what was not done is there.
TEST_P(CauseWords, EveryLineIsASentenceOfTheProgramsWords)
{
    // Faults are reported as failures without stopping, so the line checks still run.
    const CauseCase& c = GetParam();
    const Shown s = c.run();
    for (const QString& fault : s.faults)
        ADD_FAILURE() << fault.toStdString();
    // Only the full-disk case may come back empty without failing, since it depends on mounting a
    // small disk.
    if (s.boxes.empty() && QLatin1String(c.name) == QLatin1String("ABackupOnAFullDisk"))
        GTEST_SKIP() << "no small disk without the right to mount";
    ASSERT_FALSE(s.boxes.empty());
    bool said = false;
    // Matches a slash followed by a letter at the start of a line or after a space, quote or
    // bracket, such as "in /tmp/x", but not "and/or".
    const QRegularExpression path(QStringLiteral("(^|[\\s'\"(])/[A-Za-z]"));
    const QStringList os = os_texts();
    for (const auto& box : s.boxes) {
        SCOPED_TRACE(box.title.toStdString() + ": " + box.text.toStdString());
        // The expected sentence may appear in any one of the boxes.
        said = said || box.text.contains(QLatin1String(c.says));
        for (const QString& line : box.text.split(u'\n')) {
            // Splitting on newlines makes a blank line, such as one left by a doubled newline,
            // fail here.
            ASSERT_FALSE(line.isEmpty());
            EXPECT_TRUE(line.front().isUpper() || line.startsWith(QLatin1String("eBay"))) << line.toStdString();
            // A question ends with its question mark.
            EXPECT_TRUE(line.endsWith(u'.') || line.endsWith(u'?')) << line.toStdString();
            EXPECT_FALSE(line.contains(path)) << line.toStdString();
            for (const QString& folder : s.paths)
                EXPECT_FALSE(line.contains(folder)) << line.toStdString();
            for (const QString& text : os)
                EXPECT_FALSE(line.contains(text, Qt::CaseInsensitive)) << text.toStdString();
            for (const QString& text : library_texts)
                EXPECT_FALSE(line.contains(text, Qt::CaseInsensitive)) << text.toStdString();
        }
    }
    EXPECT_TRUE(said) << "no box says \"" << c.says << "\"";
}

INSTANTIATE_TEST_SUITE_P(Causes, CauseWords, ::testing::ValuesIn(cases()), [](const auto& info) { return std::string(info.param.name); });
