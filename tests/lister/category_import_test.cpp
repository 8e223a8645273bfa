/*
 * Drives the lister window through importing a site's category file into the book and showing
 * those categories as a tree. The fixture seeds one account on site 3 and other rows on site 15.
 * Each test writes XML files into the book's folder and triggers a menu action. It then checks the
 * Categories and CategoryUpdate rows, which files remain, the status bar, the boxes the prompter
 * showed, and the tree widget. Two builders produce the inputs: a seven-category file with edge
 * cases, and a generated six-level file of tens of thousands of rows. Parameterised suites list
 * bad inputs and refusing books that must leave a snapshot of both tables unchanged.
 */
#include "lister_fixture.h"

#include "lister/widgets/category_panel.h"
#include "lister/widgets/category_wiring.h"
#include "mainwindow/pages.h"
#include "support/book_lock.h"
#include "support/read_only_file.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <map>
#include <memory>

using namespace gavelry;

namespace {

// Account name the fixture gives the seeded user; the seller row and pick() use it too.
const QString fernhill = QStringLiteral("fernhill_uk");
// 300 characters in all ("Spares, " is 8 plus 292), and the import stores it whole even though its
// parent never reaches the tree.
const QString long_name = QStringLiteral("Spares, ") + QString(292, QLatin1Char('x'));

// Builds one Category element with its fields in the fixed order CategoryID, Level, Name,
// ParentID, Expired, Virtual, LeafCategory. The name goes in as UTF-8 without escaping, so callers
// escape markup themselves, as nested_site does.
QByteArray positional(const char* id, const char* level, const QString& name, const char* parent, const char* leaf = "true")
{
    return QByteArray("  <Category><CategoryID>") + id + "</CategoryID><CategoryLevel>" + level + "</CategoryLevel><CategoryName>"
           + name.toUtf8() + "</CategoryName><CategoryParentID>" + parent
           + "</CategoryParentID><Expired>false</Expired><Virtual>false</Virtual><LeafCategory>" + leaf + "</LeafCategory></Category>\n";
}

// Wraps category elements in the XML declaration, the GetCategoriesResponse root and a
// CategoryArray; wrapped("") gives a well-formed file with no Category element.
QByteArray wrapped(const QByteArray& categories)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GetCategoriesResponse xmlns=\"urn:ebay:apis:eBLBaseComponents\">\n"
           "<CategoryArray>\n" + categories + "</CategoryArray>\n</GetCategoriesResponse>\n";
}

// The seven categories of the acceptance: three tops, two under Cameras,
// and a branch whose level-2 parent 9999 is absent.
QByteArray uk_categories()
{
    // Top categories give their own id as parent (20081 under 20081), the same shape the fixture's
    // seeded rows use.
    return wrapped(positional("20081", "1", QStringLiteral("antiques"), "20081")
                   // eBay's current order: other children before the id.
                   + "  <Category><BestOfferEnabled>true</BestOfferEnabled><AutoPayEnabled>true</AutoPayEnabled>"
                     "<CategoryID>177831</CategoryID><CategoryLevel>1</CategoryLevel><CategoryName>Bicycles</CategoryName>"
                     "<CategoryParentID>177831</CategoryParentID><LeafCategory>false</LeafCategory></Category>\n"
                   + positional("625", "1", QStringLiteral("Cameras"), "625", "false")
                   + positional("4201", "2", QStringLiteral("Film"), "625")
                   + positional("3323", "2", QStringLiteral("Lenses"), "625")
                   + positional("15230", "3", QStringLiteral("Rangefinder"), "9999", "false")
                   + positional("15231", "4", long_name, "15230"));
}

// The first test expects this file's UpdateTime to become categories_last_updated for site 3; its
// CategoryVersion is not checked here.
const QByteArray uk_update = "<?xml version=\"1.0\"?>\n<GetCategoriesResponse><Category><CategoryVersion>97</CategoryVersion>"
                             "<UpdateTime>2031-02-14 08:15:00</UpdateTime></Category></GetCategoriesResponse>\n";

// A lister window over a temporary book. Site 3 holds four old categories (101 to 104) with an
// update row dated 2020 and total 4; site 15 holds three (201 to 203). Helpers write category
// files, trigger menu actions, read back the tables, and find or click tree nodes.
class CategoryWindow : public test::ListerWindow {
public:
    explicit CategoryWindow(test::TempBook::File file = test::TempBook::File::writable)
        : ListerWindow(QLocale(QLocale::English, QLocale::UnitedStates), file)
    {
        // Moves the fixture's shop user to fernhill and to site 3, which open() then expects the
        // combo to show as United Kingdom.
        book.db().execute(QStringLiteral("UPDATE setup SET Userid = ?, countrylocation = 3 WHERE Userid = ?"), {fernhill, test::shop});
        // Re-reads the setup record after the direct SQL change so the window sees the new user
        // and site.
        ctx().rs_setup.requery();
        const QString insert = QStringLiteral(
            "INSERT INTO Categories (Categoryid, CategoryLevel, CategoryName, CategoryParentId, LeafCategory, AppSiteId) VALUES (?, ?, ?, ?, ?, ?)");
        // Top-level rows point at themselves as parent, matching the shape of the imported file.
        for (int i = 1; i <= 4; ++i)
            book.db().execute(insert, {100 + i, 1, QStringLiteral("Old UK %1").arg(i), 100 + i, QStringLiteral("true"), 3});
        for (int i = 1; i <= 3; ++i)
            book.db().execute(insert, {200 + i, 1, QStringLiteral("Aussie %1").arg(i), 200 + i, QStringLiteral("true"), 15});
        // A known date and total let tests tell whether the update row was rewritten or left
        // alone.
        book.db().execute(QStringLiteral("UPDATE CategoryUpdate SET categories_last_updated = '2020-01-01 00:00:00', category_total = 4 WHERE siteId = 3"));
        // An unsent item for fernhill; the picks test saves its two category numbers into this
        // row.
        book.db().execute(QStringLiteral("INSERT INTO seller (username, site, Completed, item, Title) VALUES (?, 'eBay', 0, '1001', 'Leica')"), {fernhill});
    }

    // Loads and activates the window, selects fernhill, and shows the lister page at a fixed size
    // so the tree has laid-out rows to click.
    void open()
    {
        ASSERT_TRUE(window.Form_Load());
        window.Form_Activate();
        pick(fernhill);
        window.resize(1366, 768);
        window.show();
        window.set_current_page(mainwindow::lister_page);
        ASSERT_EQ(list("country_loc_combo").currentText(), QStringLiteral("United Kingdom"));
    }

    // Writes a file into the book's folder, where the import looks for it; the file is closed when
    // QFile goes out of scope.
    void write(const QString& name, const QByteArray& content)
    {
        QFile file(book.folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    bool exists(const QString& name) const { return QFile::exists(book.folder() + QLatin1Char('/') + name); }

    // Every test reads the book right after this call, so each expects the triggered import and
    // its prompts to be finished when trigger() returns.
    void run(const char* item) { w<QAction>(QLatin1String(item)).trigger(); }

    QTreeWidget& tree() { return w<QTreeWidget>(QStringLiteral("ctcategorytree")); }
    // 0 selects the first box; any other value gives the second.
    QLineEdit& category_box(int i) { return box(i == 0 ? "category_no_txt_0" : "category_no_txt_1"); }

    // Every category row and update row, to tell "unchanged".
    QStringList snapshot()
    {
        QStringList all;
        for (const auto& r : book.db().rows(QStringLiteral(
                 "SELECT Categoryid, CategoryLevel, CategoryName, CategoryParentId, LeafCategory, AppSiteId FROM Categories ORDER BY rowid")))
            all << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(r.value_at(0).toString(), r.value_at(1).toString(), r.value_at(2).toString(), r.value_at(3).toString(),
                            r.value_at(4).toString(), r.value_at(5).toString());
        // Update rows are prefixed with u so they can never equal a category row in the list.
        for (const auto& r : book.db().rows(QStringLiteral("SELECT siteId, categories_last_updated, category_total FROM CategoryUpdate ORDER BY siteId")))
            all << QStringLiteral("u%1|%2|%3").arg(r.value_at(0).toString(), r.value_at(1).toString(), r.value_at(2).toString());
        return all;
    }

    // One site's category ids sorted by Categoryid; the expectations list them in numeric order
    // (625 before 3323).
    QStringList ids(int site)
    {
        QStringList out;
        for (const auto& r : book.db().rows(QStringLiteral("SELECT Categoryid FROM Categories WHERE AppSiteId = ? ORDER BY Categoryid"), {site}))
            out << r.value_at(0).toString();
        return out;
    }

    QVariant update_field(const char* field, int site)
    {
        // The field name is pasted into the SQL text, so only column names from this file are
        // passed.
        return book.db().scalar(QStringLiteral("SELECT %1 FROM CategoryUpdate WHERE siteId = ?").arg(QLatin1String(field)), {site});
    }

    QTreeWidgetItem* item(const QString& name)
    {
        // First exact match anywhere in the tree, or nullptr when no node has that text.
        const auto found = tree().findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    // A user's click on a node, as the mouse gives it.
    void click(const QString& name)
    {
        QTreeWidgetItem* node = item(name);
        ASSERT_NE(node, nullptr) << name.toStdString();
        // Scrolling first keeps the node's rectangle inside the viewport, so the click point lands
        // on it.
        tree().scrollToItem(node);
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualItemRect(node).center());
    }

    // A click on a category box makes it the one the next tree pick fills.
    void click_box(int i) { QTest::mouseClick(&category_box(i), Qt::LeftButton); }

    // "name|number" of the site's categories one level below `parent` (0: the top), by name.
    QStringList book_children(qint64 parent, int level)
    {
        QStringList out;
        // Level 1 rows are matched by level alone, since top categories are their own parents; the
        // parent argument is then ignored (callers pass 0).
        const QString sql = level == 1 ? QStringLiteral("SELECT CategoryName, Categoryid FROM Categories WHERE AppSiteId = 3 AND CategoryLevel = 1 "
                                                         "ORDER BY CategoryName")
                                       : QStringLiteral("SELECT CategoryName, Categoryid FROM Categories WHERE AppSiteId = 3 AND CategoryLevel = ? "
                                                         "AND CategoryParentId = ? ORDER BY CategoryName");
        // Both queries order by name, the order the tree is expected to show.
        for (const auto& r : level == 1 ? book.db().rows(sql) : book.db().rows(sql, {level, parent}))
            out << r.value_at(0).toString() + QLatin1Char('|') + r.value_at(1).toString();
        return out;
    }

    // The category's number and its ancestors', from the top down.
    std::vector<qint64> path_to(qint64 number)
    {
        // Starts from the category itself and prepends one parent per level above 1. In the
        // generated file, 159000 (level 6) gives 100015, 100400, 102000, 111000, 135000, 159000.
        std::vector<qint64> path{number};
        for (int level = book.db().scalar(QStringLiteral("SELECT CategoryLevel FROM Categories WHERE AppSiteId = 3 AND Categoryid = ?"), {number}).toInt();
             level > 1; --level)
            path.insert(path.begin(), book.db()
                                          .scalar(QStringLiteral("SELECT CategoryParentId FROM Categories WHERE AppSiteId = 3 AND Categoryid = ?"),
                                                  {path.front()})
                                          .toLongLong());
        return path;
    }

    // The tree keeps each node's category number as UserRole data in column 0.
    static qint64 number_of(const QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toLongLong(); }

    // A node's children in shown order, in the same name|number form as book_children, so the two
    // lists compare directly.
    static QStringList shown(const QTreeWidgetItem* parent)
    {
        QStringList out;
        for (int i = 0; i < parent->childCount(); ++i)
            out << parent->child(i)->text(0) + QLatin1Char('|') + QString::number(number_of(parent->child(i)));
        return out;
    }

    QStringList top_names()
    {
        QStringList names;
        for (int i = 0; i < tree().topLevelItemCount(); ++i)
            names << tree().topLevelItem(i)->text(0);
        return names;
    }
};

// Imports the seven-category file for site 3 and checks the rows, the update row, which files are
// kept and removed, the status bar and the tree.
TEST(CategoryImport, UkFileReplacesSiteThreeAndShowsTheTree)
{
    CategoryWindow t;
    t.open();
    t.write(QStringLiteral("getUKcategoryupdate.xml"), uk_update);
    t.write(QStringLiteral("getallUKcategories.xml"), uk_categories());
    // Site 15's ids before the import, to show that only site 3 changes.
    const QStringList australia = t.ids(15);

    t.run("update_UK_catno_mnu");

    // The streamed message reads front() only on failure, which means a box was shown.
    EXPECT_TRUE(t.book.prompter.shown.empty()) << t.book.prompter.shown.front().text.toStdString();
    // All seven rows arrive, including Rangefinder and its child, even though Rangefinder's parent
    // 9999 is absent.
    EXPECT_EQ(t.ids(3), (QStringList{"625", "3323", "4201", "15230", "15231", "20081", "177831"}));
    EXPECT_EQ(t.ids(15), australia);
    EXPECT_EQ(t.update_field("category_total", 3).toString(), QStringLiteral("7"));
    EXPECT_EQ(t.update_field("categories_last_updated", 3).toString(), QStringLiteral("2031-02-14 08:15:00"));
    EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT CategoryName FROM Categories WHERE Categoryid = 15231")).toString(), long_name);
    // A successful import deletes the categories file but keeps the update file.
    EXPECT_FALSE(t.exists(QStringLiteral("getallUKcategories.xml")));
    EXPECT_TRUE(t.exists(QStringLiteral("getUKcategoryupdate.xml")));
    EXPECT_EQ(t.book.status_bar.status(), QStringLiteral("Loading Auction Categories ..... Completed."));

    EXPECT_EQ(t.tree().headerItem()->text(0), QStringLiteral("Ebay Category List"));
    // The expected order puts lowercase antiques first, so the tree does not sort names byte-wise.
    EXPECT_EQ(t.top_names(), (QStringList{"antiques", "Bicycles", "Cameras"}));
    QTreeWidgetItem* cameras = t.tree().topLevelItem(2);
    t.tree().expandItem(cameras);
    ASSERT_EQ(cameras->childCount(), 2);
    EXPECT_EQ(cameras->child(0)->text(0), QStringLiteral("Film"));
    EXPECT_EQ(cameras->child(1)->text(0), QStringLiteral("Lenses"));
    // Rangefinder's parent 9999 is not in the file, so neither it nor its long-named child appears
    // anywhere in the tree.
    EXPECT_EQ(t.item(QStringLiteral("Rangefinder")), nullptr);
    EXPECT_EQ(t.tree().findItems(QStringLiteral("Spares"), Qt::MatchStartsWith | Qt::MatchRecursive).size(), 0);
    // Other sites' rows and the other update rows stay as they were.
    EXPECT_EQ(t.update_field("category_total", 15).toInt(), 0);
}

// A site's file as eBay gives it, `total` categories over six levels: each
// level's categories hang under those of the level above, the names as
// eBay's (ampersands, commas, accents).
QByteArray nested_site(int total)
{
    // Each name joins two of these words chosen by n's last two digits: n = 8 gives words[8] then
    // words[0].
    static const char* const words[] = {"Antiques", "Cameras & Photography", "Collectables", "Porzellan & Keramik", "Vintage",
                                        "Parts & Accessories", "Lenses & Filters", "Men's Clothing", "Über-Größen", "Other"};
    // Counts for levels 1 to 5; level 6 takes the rest, so 60,000 splits as 35, 400, 3,000,
    // 12,000, 24,000 and 20,565.
    constexpr int per_level[5] = {35, 400, 3000, 12000, 24000};
    QByteArray categories;
    int first_of_previous = 0;
    int first_of_level = 1;
    int made = 0;
    for (int level = 1; level <= 6 && made < total; ++level) {
        // Levels below 6 are cut short when the total runs out, so a small total fills fewer
        // levels: 2,000 gives 35, 400 and 1,565.
        const int count = level < 6 ? std::min(per_level[level - 1], total - made) : total - made;
        for (int i = 0; i < count; ++i) {
            // n counts across all levels from 1, so ids run from 100001 upwards without gaps.
            const int n = first_of_level + i;
            const QByteArray id = QByteArray::number(100000 + n);
            // The i-th category of a level hangs under item (i mod that count) of the level above,
            // spreading children evenly. Level-2 items 0 (100036) and 35 (100071) both go under
            // 100001.
            const QByteArray parent = QByteArray::number(100000 + (level == 1 ? n : first_of_previous + i % per_level[level - 2]));
            const QString name = QStringLiteral("%1, %2 (%3)")
                                     .arg(QString::fromUtf8(words[n % 10]), QString::fromUtf8(words[(n / 10) % 10]))
                                     .arg(n)
                                     .toHtmlEscaped();
            categories += positional(id.constData(), QByteArray::number(level).constData(), name, parent.constData(),
                                     level == 6 ? "true" : "false");
        }
        made += count;
        // Remembers where this level started, so the next level's parents index into it.
        first_of_previous = first_of_level;
        first_of_level += count;
    }
    return wrapped(categories);
}

// A site's whole file (here 60,000 categories over six levels, some
// megabytes) is read and written, and the tree read back, on a thread and a
// connection of its own: the window's event loop turns all along, the work
// window counts the rows written up to the whole, and every category
// reaches the book and the tree.
TEST(CategoryImport, ALargeFileIsReadAndWrittenWhileTheWindowTurns)
{
    constexpr int total = 60000;
    CategoryWindow t;
    t.open();
    t.write(QStringLiteral("getUKcategoryupdate.xml"), uk_update);
    t.write(QStringLiteral("getallUKcategories.xml"), nested_site(total));
    const QStringList australia = t.ids(15);
    int turns = 0;
    // Counts timer ticks during run(); the ticks fire only if the window's event loop keeps
    // turning.
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&turns] { ++turns; });
    ticking.start(5);

    t.run("update_UK_catno_mnu");
    ticking.stop();

    EXPECT_TRUE(t.book.prompter.shown.empty()) << t.book.prompter.shown.front().text.toStdString();
    EXPECT_GT(turns, 0) << "the window's event loop stood still while the file was read and written";
    EXPECT_EQ(t.update_field("category_total", 3).toInt(), total);
    EXPECT_EQ(t.ids(3).size(), total);
    EXPECT_EQ(t.ids(15), australia);
    // Level 6 holds 60,000 - 39,435 = 20,565 rows.
    EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT count(*) FROM Categories WHERE AppSiteId = 3 AND CategoryLevel = 6")).toInt(),
              total - (35 + 400 + 3000 + 12000 + 24000));
    // n = 8: the name was escaped in the file and must be read back unescaped, with its accents
    // intact.
    EXPECT_EQ(t.book.db().scalar(QStringLiteral("SELECT CategoryName FROM Categories WHERE Categoryid = 100008")).toString(),
              QStringLiteral("Über-Größen, Antiques (8)"));
    EXPECT_EQ(t.book.status_bar.status(), QStringLiteral("Loading Auction Categories ..... Completed."));
    EXPECT_FALSE(t.exists(QStringLiteral("getallUKcategories.xml")));
    // The 35 level-1 categories are the tree's top nodes.
    EXPECT_EQ(t.top_names().size(), 35);

    // Exactly one progress window. Its seen list holds each look as a progress state and a time;
    // the failure message reports the time in milliseconds.
    ASSERT_EQ(t.book.prompter.worked.size(), 1u);
    const auto& work = t.book.prompter.worked.front();
    EXPECT_EQ(work.title, QStringLiteral("Update Categories"));
    EXPECT_EQ(work.text, QStringLiteral("Reading getallUKcategories.xml ..... please wait"));
    ASSERT_FALSE(work.seen.empty());
    qint64 before = 0;
    qint64 longest_stall = 0;
    int seen_while_writing = 0;
    for (std::size_t i = 0; i < work.seen.size(); ++i) {
        const core::WorkShown& w = work.seen[i].first;
        // The done count never goes back from one look to the next.
        EXPECT_GE(w.done, before) << "the count went back at look " << i;
        before = w.done;
        // Looks in the writing phase: a total is known, not yet reached, and the work has not
        // ended.
        if (w.total > 0 && w.done < w.total && !w.ended) {
            ++seen_while_writing;
            EXPECT_EQ(w.total, total);
            // done is formatted with English grouping, so 12345 reads 12,345.
            EXPECT_EQ(w.text, QStringLiteral("Writing %1 of 60,000 categories ..... please wait").arg(QLocale(QLocale::English).toString(w.done)));
        }
        if (i > 0)
            longest_stall = std::max(longest_stall, work.seen[i].second - work.seen[i - 1].second);
    }
    EXPECT_GT(seen_while_writing, 0) << "the window's event loop stood still while the rows were written";
    const core::WorkShown& last = work.seen.back().first;
    EXPECT_TRUE(last.ended);
    EXPECT_EQ(last.done, total);
    EXPECT_EQ(last.total, total);
    // The tree is read back off the window's thread too; the window only shows it.
    EXPECT_EQ(last.text, QStringLiteral("Loading categories now this may take a few moments ..... please wait"));
    // Not a speed target: the event loop's longest stall is a small part of
    // the whole work, as it would not be with the work on the window's thread.
    const qint64 whole = work.seen.back().second;
    // Records the longest stall in the test report as a property.
    RecordProperty("longest_stall_ms", int(longest_stall));
    // The longest gap must be under half the whole time: with 6,000 ms in all, it must stay below
    // 3,000 ms.
    EXPECT_LT(longest_stall * 2, whole) << "longest stall " << longest_stall << " ms of " << whole << " ms";
}

// After a large import the tree shows every top category, and expanding a
// node shows exactly its children as the book holds them, on every level.
TEST(CategoryImport, ALargeTreeShowsEachNodesChildrenWhenExpanded)
{
    constexpr int total = 60000;
    CategoryWindow t;
    t.open();
    t.write(QStringLiteral("getallUKcategories.xml"), nested_site(total));
    t.run("update_UK_catno_mnu");
    ASSERT_TRUE(t.book.prompter.shown.empty()) << t.book.prompter.shown.front().text.toStdString();
    ASSERT_EQ(t.ids(3).size(), total);

    QStringList top;
    for (int i = 0; i < t.tree().topLevelItemCount(); ++i)
        top << t.tree().topLevelItem(i)->text(0) + QLatin1Char('|') + QString::number(t.number_of(t.tree().topLevelItem(i)));
    // The top level matches the book's level-1 rows by name and number, in name order.
    EXPECT_EQ(top, t.book_children(0, 1));
    EXPECT_EQ(top.size(), 35);

    // The categories whose path is expanded: a top one, one of each level below,
    // a last-level one, and one of level 5 without children.
    struct Case {
        qint64 number;
        int children;
    };
    // Child counts follow nested_site's spreading. 100001 gets level-2 items 0, 35, ..., 385,
    // twelve in all. 136001 is level-5 item 20,565, and no level-6 index modulo 24,000 reaches it,
    // so it has no children.
    for (const Case c : {Case{100001, 12}, Case{100036, 8}, Case{100436, 4}, Case{103436, 2}, Case{115436, 1}, Case{139436, 0},
                         Case{136001, 0}}) {
        SCOPED_TRACE(c.number);
        const std::vector<qint64> path = t.path_to(c.number);
        QTreeWidgetItem* item = nullptr;
        // Walks from the top, expanding each node on the way so its children are present for the
        // next step.
        for (const qint64 step : path) {
            QTreeWidgetItem* next = nullptr;
            const int count = item ? item->childCount() : t.tree().topLevelItemCount();
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem* candidate = item ? item->child(i) : t.tree().topLevelItem(i);
                if (t.number_of(candidate) == step)
                    next = candidate;
            }
            ASSERT_NE(next, nullptr) << "no " << step << " on the way to " << c.number;
            item = next;
            t.tree().expandItem(item);
        }
        // path.size() is the category's level, so its children sit one level below that.
        const QStringList expected = t.book_children(c.number, int(path.size()) + 1);
        EXPECT_EQ(t.shown(item), expected);
        EXPECT_EQ(expected.size(), c.children);
        // Collapsed and expanded again: the same children, not twice.
        t.tree().collapseItem(item);
        t.tree().expandItem(item);
        EXPECT_EQ(t.shown(item), expected);
    }
}

// The keyboard reaches a last-level category of a large tree: Down to its
// top category, Right to expand each one on the way, Down among the
// children, and Return picks it, its ancestors left expanded.
TEST(CategoryImport, KeysWalkALargeTreeDownToADeepCategoryAndPickIt)
{
    CategoryWindow t;
    t.open();
    t.write(QStringLiteral("getallUKcategories.xml"), nested_site(60000));
    t.run("update_UK_catno_mnu");
    ASSERT_TRUE(t.book.prompter.shown.empty()) << t.book.prompter.shown.front().text.toStdString();
    // Level-6 item 19,564 of the generated file, whose path is 100015, 100400, 102000, 111000,
    // 135000, 159000.
    const qint64 deep = 159000;
    const std::vector<qint64> path = t.path_to(deep);
    ASSERT_EQ(path.size(), 6u);

    QTreeWidget& tree = t.tree();
    tree.setFocus();
    tree.setCurrentItem(tree.topLevelItem(0));
    std::vector<QTreeWidgetItem*> ancestors;
    for (std::size_t step = 0; step < path.size(); ++step) {
        if (step > 0) {
            // Right expands the current node (the previous path step); Down then moves to its
            // first child.
            QTest::keyClick(&tree, Qt::Key_Right);
            ASSERT_TRUE(tree.currentItem()->isExpanded()) << "Right did not expand " << t.number_of(tree.currentItem());
            ancestors.push_back(tree.currentItem());
            QTest::keyClick(&tree, Qt::Key_Down);
        }
        // At most 60 presses, more than the 35 top categories, to reach this step among its
        // siblings.
        for (int presses = 0; presses < 60 && t.number_of(tree.currentItem()) != path[step]; ++presses)
            QTest::keyClick(&tree, Qt::Key_Down);
        ASSERT_EQ(t.number_of(tree.currentItem()), path[step]);
    }
    // Return on a leaf puts its number into the first box.
    QTest::keyClick(&tree, Qt::Key_Return);

    EXPECT_EQ(t.category_box(0).text(), QStringLiteral("159000"));
    EXPECT_EQ(tree.currentItem()->text(0),
              t.book.db().scalar(QStringLiteral("SELECT CategoryName FROM Categories WHERE Categoryid = 159000")).toString());
    ASSERT_EQ(ancestors.size(), 5u);
    for (std::size_t i = 0; i < ancestors.size(); ++i) {
        EXPECT_TRUE(ancestors[i]->isExpanded());
        EXPECT_EQ(t.number_of(ancestors[i]), path[i]);
    }
    // Up to the parent, Return: a category with subcategories gives "0".
    QTest::keyClick(&tree, Qt::Key_Left);
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_EQ(t.number_of(tree.currentItem()), path[4]);
    EXPECT_EQ(t.category_box(0).text(), QStringLiteral("0"));

    // "*" on a top category not expanded before shows its whole branch.
    tree.setCurrentItem(tree.topLevelItem(tree.topLevelItemCount() - 1));
    const qint64 top = t.number_of(tree.currentItem());
    QTest::keyClick(&tree, Qt::Key_Asterisk);
    // Depth-first walk counting every node below the top one; each node that has children must be
    // expanded.
    int expanded_below = 0;
    std::vector<QTreeWidgetItem*> pending{tree.currentItem()};
    while (!pending.empty()) {
        QTreeWidgetItem* node = pending.back();
        pending.pop_back();
        for (int i = 0; i < node->childCount(); ++i) {
            pending.push_back(node->child(i));
            ++expanded_below;
            EXPECT_TRUE(node->isExpanded()) << t.number_of(node);
        }
    }
    // The branch's size from the book: each category's children by level and parent.
    std::map<std::pair<int, qint64>, std::vector<qint64>> ids;
    // Groups the site's non-top rows by (level, parent id), so a node's children are found under
    // its own level plus one.
    for (const auto& r : t.book.db().rows(QStringLiteral("SELECT CategoryLevel, CategoryParentId, Categoryid FROM Categories WHERE AppSiteId = 3")))
        if (r.value_at(0).toInt() > 1)
            ids[{r.value_at(0).toInt(), r.value_at(1).toLongLong()}].push_back(r.value_at(2).toLongLong());
    // Counts the top category's descendants in the book with the same depth-first walk, for
    // comparison with the tree.
    std::vector<std::pair<int, qint64>> below{{1, top}};
    int in_book = 0;
    while (!below.empty()) {
        const auto [level, id] = below.back();
        below.pop_back();
        for (const qint64 child : ids[{level + 1, id}]) {
            below.emplace_back(level + 1, child);
            ++in_book;
        }
    }
    EXPECT_EQ(expanded_below, in_book);
    // Keeps both counts from matching trivially with a tiny branch.
    EXPECT_GT(expanded_below, 100);
}

TEST(CategoryImport, PicksFillTheBoxYouClickedLastAndReachTheRow)
{
    CategoryWindow t;
    t.open();
    t.write(QStringLiteral("getUKcategoryupdate.xml"), uk_update);
    t.write(QStringLiteral("getallUKcategories.xml"), uk_categories());
    t.run("update_UK_catno_mnu");

    // Not expanded yet: still a category with subcategories.
    t.click(QStringLiteral("Cameras"));
    EXPECT_EQ(t.category_box(0).text(), QStringLiteral("0"));
    t.tree().expandItem(t.item(QStringLiteral("Cameras")));
    t.click(QStringLiteral("Cameras"));
    EXPECT_EQ(t.category_box(0).text(), QStringLiteral("0"));
    // Leaf flag false, but no children: a leaf to the tree.
    t.click(QStringLiteral("Bicycles"));
    EXPECT_EQ(t.category_box(0).text(), QStringLiteral("177831"));

    // Clicking the second box makes the next pick fill it, leaving the first box as it was.
    t.click_box(1);
    t.click(QStringLiteral("Lenses"));
    EXPECT_EQ(t.category_box(1).text(), QStringLiteral("3323"));
    EXPECT_EQ(t.category_box(0).text(), QStringLiteral("177831"));
    t.click_box(0);
    t.click(QStringLiteral("Film"));
    EXPECT_EQ(t.category_box(0).text(), QStringLiteral("4201"));
    EXPECT_EQ(t.category_box(1).text(), QStringLiteral("3323"));

    // Loading again changes neither box.
    t.window.seams.check_categories();
    EXPECT_EQ(t.category_box(0).text(), QStringLiteral("4201"));
    EXPECT_EQ(t.category_box(1).text(), QStringLiteral("3323"));
    EXPECT_EQ(t.top_names(), (QStringList{"antiques", "Bicycles", "Cameras"}));

    // Saving writes the two boxes into the seller row's category_no and category_no2.
    t.ctx().views->save_data_changed();
    const auto row = t.book.db().rows(QStringLiteral("SELECT category_no, category_no2 FROM seller WHERE item = '1001'"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row.front().value_at(0).toString(), QStringLiteral("4201"));
    EXPECT_EQ(row.front().value_at(1).toString(), QStringLiteral("3323"));

    // Another account's site is not loaded until asked.
    t.book.db().execute(QStringLiteral("UPDATE setup SET countrylocation = 15 WHERE Userid = 'plainseller'"));
    t.ctx().rs_setup.requery();
    // Picking the account alone leaves the tree showing site 3.
    t.pick(QStringLiteral("plainseller"));
    EXPECT_EQ(t.top_names(), (QStringList{"antiques", "Bicycles", "Cameras"}));
    // Only the explicit load switches the tree to site 15.
    t.window.seams.check_categories();
    EXPECT_EQ(t.top_names(), (QStringList{"Aussie 1", "Aussie 2", "Aussie 3"}));
}

// One input the import must refuse: its setup, the menu action, the expected box, and whether the
// categories file is still there afterwards.
struct Refusal {
    const char* name;
    std::function<void(CategoryWindow&)> prepare;
    const char* item;
    core::PromptIcon icon;
    const char* title;
    const char* text; // whole text, or the part after '~'
    // False only where the file was never written.
    bool category_file_kept;
};

// Names the case in gtest output instead of printing the struct's bytes.
void PrintTo(const Refusal& r, std::ostream* out)
{
    *out << r.name;
}

const std::vector<Refusal> refusals{
    {"other_site_than_the_combo",
     [](CategoryWindow& t) {
         // The UK content is written under the AUD name while the combo shows United Kingdom; the
         // AUD action is refused with a pointer to the site preference.
         t.write(QStringLiteral("getallAUDcategories.xml"), uk_categories());
         t.write(QStringLiteral("getAUDcategoryupdate.xml"), "<r><Categories><v/><t>2031-01-01 00:00:00</t></Categories></r>");
     },
     "update_AUD_catno_mnu", core::PromptIcon::Information, "Update Categories",
     "Your listing site is currently shown as United Kingdom.\nYou should change your site listing preference under the Lister tab.",
     true},
    {"file_without_category_element",
     [](CategoryWindow& t) {
         t.write(QStringLiteral("getUKcategoryupdate.xml"), uk_update);
         // A well-formed file without any Category element is reported as not found.
         t.write(QStringLiteral("getallUKcategories.xml"), wrapped(""));
     },
     "update_UK_catno_mnu", core::PromptIcon::Information, "File not found",
     "The 'getallUKcategories.xml' file was not found.\nYou should download the file first before continuing.\n{folder}", true},
    {"no_file_at_all", [](CategoryWindow&) {}, "update_UK_catno_mnu", core::PromptIcon::Information, "File not found",
     "The 'getallUKcategories.xml' file was not found.\nYou should download the file first before continuing.\n{folder}", false},
    {"element_four_with_five_children",
     [](CategoryWindow& t) {
         t.write(QStringLiteral("getUKcategoryupdate.xml"), uk_update);
         // Element 4 has five children under other names; the message cites its position and child
         // count.
         t.write(QStringLiteral("getallUKcategories.xml"),
                 wrapped(positional("1", "1", QStringLiteral("A"), "1") + positional("2", "1", QStringLiteral("B"), "2")
                         + positional("3", "1", QStringLiteral("C"), "3")
                         + "  <Category><a>4</a><b>1</b><c>D</c><d>4</d><e/></Category>\n"
                         + positional("5", "1", QStringLiteral("E"), "5")));
     },
     "update_UK_catno_mnu", core::PromptIcon::Critical, "Update Categories",
     "~Category element 4 of 'getallUKcategories.xml': it has 5 child elements", true},
    {"not_an_integer_id",
     [](CategoryWindow& t) {
         t.write(QStringLiteral("getallUKcategories.xml"),
                 wrapped(positional("1", "1", QStringLiteral("A"), "1") + positional("2x", "1", QStringLiteral("B"), "2")));
     },
     "update_UK_catno_mnu", core::PromptIcon::Critical, "Update Categories",
     "~Category element 2 of 'getallUKcategories.xml': the category id \"2x\" is not a whole number", true},
    {"malformed_file",
     [](CategoryWindow& t) {
         // Cut to 200 bytes, so the document ends mid-element.
         t.write(QStringLiteral("getallUKcategories.xml"), wrapped(positional("1", "1", QStringLiteral("A"), "1")).left(200));
     },
     "update_UK_catno_mnu", core::PromptIcon::Critical, "Update Categories", "~of 'getallUKcategories.xml': the file is not a whole XML document: it is cut short or damaged.", true},
    {"update_date_that_is_no_date",
     [](CategoryWindow& t) {
         t.write(QStringLiteral("getUKcategoryupdate.xml"), "<r><Category><v>1</v><t>tomorrow</t></Category></r>");
         t.write(QStringLiteral("getallUKcategories.xml"), uk_categories());
     },
     "update_UK_catno_mnu", core::PromptIcon::Critical, "Update Categories",
     "~Category element 1 of 'getUKcategoryupdate.xml': the update date \"tomorrow\" is not a date", true},
    {"database_refuses_a_row",
     [](CategoryWindow& t) {
         t.write(QStringLiteral("getallUKcategories.xml"), uk_categories());
         // A trigger makes the insert of Film, the fourth element, fail mid-import; the tables
         // must still end as they were.
         t.book.db().execute(QStringLiteral(
             "CREATE TRIGGER no_film BEFORE INSERT ON Categories WHEN NEW.Categoryid = 4201 BEGIN SELECT RAISE(ABORT, 'no film'); END"));
     },
     "update_UK_catno_mnu", core::PromptIcon::Critical, "Update Categories",
     "~Category element 4 of 'getallUKcategories.xml': the book refused it", true},
    {"bad_insurance_cost_stops_before_reading",
     [](CategoryWindow& t) {
         t.write(QStringLiteral("getUKcategoryupdate.xml"), uk_update);
         t.write(QStringLiteral("getallUKcategories.xml"), uk_categories());
         // An invalid listing preference stops the action before any file is read.
         t.box("ship_insure_txt").setText(QStringLiteral("n/a"));
     },
     "update_UK_catno_mnu", core::PromptIcon::Critical, "Listing Preferences", "\"Shipping Insurance Cost\" must be a number.", true},
};

class CategoryImportRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(CategoryImportRefusal, LeavesCategoriesAndUpdateRowsAsTheyWere)
{
    const Refusal& r = GetParam();
    CategoryWindow t;
    t.open();
    // Loads the tree first, so tree_before holds what the window showed.
    t.window.seams.check_categories();
    const QStringList tree_before = t.top_names();
    r.prepare(t);
    // Taken after prepare, so only the action's own effect is compared.
    const QStringList before = t.snapshot();

    t.run(r.item);

    ASSERT_EQ(t.book.prompter.shown.size(), 1u);
    const auto& box = t.book.prompter.shown.front();
    EXPECT_EQ(box.icon, r.icon);
    EXPECT_EQ(box.title, QString::fromUtf8(r.title));
    // {folder}: the book's folder, where the category files are looked for.
    const QString text = QString::fromUtf8(r.text).replace(QStringLiteral("{folder}"), QDir(t.book.folder()).absolutePath());
    // A leading ~ marks the expected text as a part to find inside the box text; otherwise the
    // whole text must match.
    if (text.startsWith(QLatin1Char('~')))
        EXPECT_TRUE(box.text.contains(text.mid(1))) << box.text.toStdString();
    else
        EXPECT_EQ(box.text, text);
    EXPECT_EQ(t.snapshot(), before);
    EXPECT_EQ(t.top_names(), tree_before);
    EXPECT_NE(t.book.status_bar.status(), QStringLiteral("Loading Auction Categories ..... Completed."));
    // The AUD case looks for the AUD file; every other case looks for the UK one.
    const QString site_file = QString::fromLatin1(r.item).contains(QLatin1String("AUD")) ? QStringLiteral("getallAUDcategories.xml")
                                                                                         : QStringLiteral("getallUKcategories.xml");
    EXPECT_EQ(t.exists(site_file), r.category_file_kept);
    // Any wait cursor set during the action must be gone afterwards.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, CategoryImportRefusal, testing::ValuesIn(refusals),
                         [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A book that refuses the write once the import has begun: another program
// takes it while the file is read and holds it past the wait, its disk fills
// meanwhile, or its file is read-only for the user. The work's transaction
// rolls back: the site's old categories, the total, the date and the file
// stay, and the box says why in the program's words.
struct RefusingBook {
    const char* name;
    test::TempBook::File file;
    // Large enough that the refusal comes while it is read; small enough for the small disk.
    int categories;
    // What refuses, held while the import runs.
    std::function<std::shared_ptr<void>(CategoryWindow&)> refuse;
    // The last line of the expected box text.
    const char* cause;
};

// `refuse` done at the first look at the work's progress, while the file is read.
std::shared_ptr<void> while_reading(CategoryWindow& t, std::function<std::shared_ptr<void>()> refuse)
{
    // The slot outlives this call and carries whatever refuses. The callback fills it at the first
    // progress look and ignores every later look.
    auto held = std::make_shared<std::shared_ptr<void>>();
    t.book.prompter.on_work = [slot = held.get(), refuse = std::move(refuse)](const core::WorkShown& w) {
        if (*slot)
            return;
        // total stays 0 while the file is read, since the large test sees a total only in the
        // writing phase; a non-zero total means writing had already begun.
        EXPECT_EQ(w.total, 0) << "the rows were being written before the book refused";
        *slot = refuse();
    };
    // The caller keeps the returned slot alive until it clears on_work, which holds a raw pointer
    // into it.
    return held;
}

void PrintTo(const RefusingBook& r, std::ostream* out)
{
    *out << r.name;
}

const std::vector<RefusingBook> refusing_books{
    {"locked_by_another_program", test::TempBook::File::writable, 30000,
     [](CategoryWindow& t) {
         // The lock is kept for as long as the returned shared pointer lives.
         return while_reading(t, [&t] { return std::make_shared<test::HeldBookLock>(t.book.path()); });
     },
     "The book is in use by another program."},
    {"disk_filled", test::TempBook::File::on_small_disk, 20000,
     [](CategoryWindow& t) {
         // Fills the small disk, then returns a dummy holder so the slot is no longer empty and
         // this runs only once.
         return while_reading(t, [&t] {
             EXPECT_TRUE(t.book.fill_disk());
             return std::make_shared<int>(0);
         });
     },
     "The disk is full."},
    {"read_only_for_the_user", test::TempBook::File::writable, 2000,
     [](CategoryWindow& t) -> std::shared_ptr<void> {
         // Made read-only before the run rather than while the file is read.
         EXPECT_TRUE(test::make_read_only(t.book.path()));
         return std::make_shared<test::FileModesHold>();
     },
     "The book is read-only."},
};

class CategoryImportOnARefusingBook : public testing::TestWithParam<RefusingBook> {};

TEST_P(CategoryImportOnARefusingBook, RollsBackAndSaysWhy)
{
    const RefusingBook& r = GetParam();
    CategoryWindow t(r.file);
    // Skips when no small disk is available, reporting the reason given.
    if (r.file == test::TempBook::File::on_small_disk && !t.book.small_disk_absent().isEmpty())
        GTEST_SKIP() << t.book.small_disk_absent().toStdString();
    t.open();
    t.window.seams.check_categories();
    const QStringList tree_before = t.top_names();
    t.write(QStringLiteral("getUKcategoryupdate.xml"), uk_update);
    t.write(QStringLiteral("getallUKcategories.xml"), nested_site(r.categories));
    const QStringList before = t.snapshot();

    {
        // The holder lives only inside this block, so whatever refuses is held through the whole
        // run.
        const std::shared_ptr<void> refusing = r.refuse(t);
        t.run("update_UK_catno_mnu");
        // on_work is cleared before the holder is dropped, since the callback points into it.
        t.book.prompter.on_work = nullptr;
    }

    ASSERT_EQ(t.book.prompter.shown.size(), 1u);
    const auto& box = t.book.prompter.shown.front();
    EXPECT_EQ(box.icon, core::PromptIcon::Critical);
    EXPECT_EQ(box.title, QStringLiteral("Update Categories"));
    EXPECT_EQ(box.text, QStringLiteral("The categories were not updated.\nThe book's categories were left as they were, and "
                                       "'getallUKcategories.xml' is kept for another try.\n")
                            + QLatin1String(r.cause));
    EXPECT_EQ(t.snapshot(), before);
    // Site 3 still holds exactly the fixture's four rows.
    EXPECT_EQ(t.ids(3), (QStringList{"101", "102", "103", "104"}));
    EXPECT_EQ(t.top_names(), tree_before);
    // A refused write ends with a Stopped status, not the Completed one.
    EXPECT_EQ(t.book.status_bar.status(), QStringLiteral("Updating Categories ..... Stopped."));
    EXPECT_TRUE(t.exists(QStringLiteral("getallUKcategories.xml")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, CategoryImportOnARefusingBook, testing::ValuesIn(refusing_books),
                         [](const testing::TestParamInfo<RefusingBook>& info) { return std::string(info.param.name); });

// Without an update file the categories are still replaced and the total becomes 7, while the 2020
// date stays.
TEST(CategoryImport, WithoutUpdateFileTheDateStaysAndTheCategoriesAreReplaced)
{
    CategoryWindow t;
    t.open();
    t.write(QStringLiteral("getallUKcategories.xml"), uk_categories());

    t.run("update_UK_catno_mnu");

    EXPECT_TRUE(t.book.prompter.shown.empty());
    EXPECT_EQ(t.ids(3).size(), 7);
    EXPECT_EQ(t.update_field("categories_last_updated", 3).toString(), QStringLiteral("2020-01-01 00:00:00"));
    EXPECT_EQ(t.update_field("category_total", 3).toInt(), 7);
}

// Changing the combo alone keeps the old UK rows in the tree; only after save() does the tree show
// site 15.
TEST(CategoryImport, TreeFollowsTheSavedSiteNotTheCombo)
{
    CategoryWindow t;
    t.open();
    QComboBox& combo = t.list("country_loc_combo");
    combo.setCurrentIndex(combo.findText(QStringLiteral("Australia")));
    t.window.seams.check_categories();
    EXPECT_EQ(t.top_names(), (QStringList{"Old UK 1", "Old UK 2", "Old UK 3", "Old UK 4"}));
    ASSERT_TRUE(t.save());
    t.window.seams.check_categories();
    EXPECT_EQ(t.top_names(), (QStringList{"Aussie 1", "Aussie 2", "Aussie 3"}));
}

}
