/*
 * Checks read_category_tree against rows inserted into a temporary book's Categories table. It
 * renders the returned tree as text and compares that with the expected string. add binds each
 * Row's values, so nulls and text can stand where numbers belong. shape recurses from the tree's
 * top index list through each node's child indices.
 */
#include "lister/categories/category_tree.h"

#include "support/temp_book.h"

#include <gtest/gtest.h>

using namespace gavelry;
using lister::CategoryTree;

namespace {

// Top-level rows in these tests give their own id as parent, and site defaults to 3, the site most
// cases read.
struct Row {
    QVariant id;
    int level;
    QVariant name;
    QVariant parent;
    int site = 3;
};

class CategoryTreeRead : public testing::Test {
protected:
    void add(const std::vector<Row>& rows)
    {
        for (const Row& r : rows)
            book.db().execute(QStringLiteral("INSERT INTO Categories (Categoryid, CategoryLevel, CategoryName, CategoryParentId, AppSiteId) "
                                             "VALUES (?, ?, ?, ?, ?)"),
                              {r.id, r.level, r.name, r.parent, r.site});
    }

    // The tree as text: "name(child,child)" in display order.
    static QString shape(const CategoryTree& tree, const std::vector<int>& nodes)
    {
        QStringList parts;
        for (const int i : nodes) {
            const CategoryTree::Node& n = tree.nodes[std::size_t(i)];
            // A leaf adds no brackets, so an empty name leaves an empty part, as in
            // cherry(,Pit,zest).
            parts << n.name + (n.children.empty() ? QString() : QLatin1Char('(') + shape(tree, n.children) + QLatin1Char(')'));
        }
        return parts.join(QLatin1Char(','));
    }
    QString shape(const QVariant& site) { const auto t = lister::read_category_tree(book.db(), site); return shape(t, t.top); }

    test::TempBook book;
};

TEST_F(CategoryTreeRead, NamesAscendWithoutRegardToCaseAtEveryLevel)
{
    // Sorting ignores case at every level, and the empty name sorts first among the level-two
    // rows.
    add({{1, 1, "cherry", 1}, {2, 1, "Banana", 2}, {3, 1, "apple", 3}, {10, 2, "zest", 1}, {11, 2, "Pit", 1}, {12, 2, "", 1}});
    EXPECT_EQ(shape(3), QStringLiteral("apple,Banana,cherry(,Pit,zest)"));
}

TEST_F(CategoryTreeRead, OrphansLeaveOutTheirWholeBranch)
{
    // Row 40's parent 999 is absent, so rows 40, 50 and 60 are all dropped; row 61 still hangs
    // under Colour even though it skips two levels.
    add({{1, 1, "Cameras", 1},
         {2, 2, "Film", 1},
         {3, 3, "Colour", 2},
         {40, 4, "Orphan", 999},
         {50, 5, "Below orphan", 40},
         {60, 6, "Deeper", 50},
         {61, 6, "Deep leaf", 3 /* under Colour, two levels down */}});
    EXPECT_EQ(shape(3), QStringLiteral("Cameras(Film(Colour(Deep leaf)))"));
}

TEST_F(CategoryTreeRead, OnlyLevelsOneToSixOfTheSite)
{
    // Levels 0 and 7 are dropped. Row 4 belongs to site 15, so it is not placed under site 3's
    // Top, and within site 15 its parent 1 is not present.
    add({{1, 1, "Top", 1},
         {2, 0, "Level nought", QVariant()},
         {3, 7, "Level seven", 1},
         {4, 2, "Other site child", 1, 15},
         {5, 1, "Other site top", 5, 15},
         {6, 2, "Child", 1}});
    EXPECT_EQ(shape(3), QStringLiteral("Top(Child)"));
    EXPECT_EQ(shape(15), QStringLiteral("Other site top"));
}

TEST_F(CategoryTreeRead, RowsThatCannotBePlacedAreLeftOut)
{
    // A null id, a null name (which also drops its child 20) and a non-numeric parent each keep a
    // row out of the tree.
    add({{1, 1, "Top", 1},
         {QVariant(), 1, "No number", QVariant()},
         {2, 1, QVariant(), 2},
         {20, 2, "Under nameless", 2},
         {3, 2, "Parent not a number", "abc"},
         {4, 2, "Fine", 1}});
    EXPECT_EQ(shape(3), QStringLiteral("Top(Fine)"));
}

struct SiteCase {
    const char* name;
    QVariant site;
    bool shown;
};

TEST_F(CategoryTreeRead, SiteMustBeAWholeNumber)
{
    add({{1, 1, "Top", 1}});
    // Only a whole number, given as a number or as digit text, selects rows; the other forms give
    // an empty tree.
    const std::vector<SiteCase> cases{{"integer", 3, true},
                                      {"digits_as_text", QStringLiteral("3"), true},
                                      {"null", QVariant(), false},
                                      {"word", QStringLiteral("United Kingdom"), false},
                                      {"fraction", QStringLiteral("3.5"), false}};
    for (const SiteCase& c : cases)
        EXPECT_EQ(!lister::read_category_tree(book.db(), c.site).empty(), c.shown) << c.name;
}

}
