#include "report_fixture.h"

#include "support/titles_in_languages.h"

#include <gtest/gtest.h>
#include <ostream>

namespace gavelry::reports {
namespace {

struct TextOrderCase {
    const char* locale;
    // A report whose order runs over the titles.
    int node;
    // The items in the order the desktop's language puts their titles.
    QStringList items;
    // Saved as a PDF file, on the Save's own thread and connection, rather than shown.
    bool saved = false;
};

void PrintTo(const TextOrderCase& c, std::ostream* os)
{
    *os << c.locale << " report " << c.node << (c.saved ? " saved" : " shown");
}

std::string case_name(const testing::TestParamInfo<TextOrderCase>& info)
{
    return std::string(info.param.locale) + "_report_" + std::to_string(info.param.node) + (info.param.saved ? "_saved" : "_shown");
}

// École before Über before Wool in German; in Swedish Ü goes with Y, after Wool.
const QStringList german{QStringLiteral("E1"), QStringLiteral("U1"), QStringLiteral("W1"), QStringLiteral("Z1")};
const QStringList swedish{QStringLiteral("E1"), QStringLiteral("W1"), QStringLiteral("U1"), QStringLiteral("Z1")};

std::vector<TextOrderCase> text_order_cases()
{
    // "Days Since Auction Ended - All Auctions" and "Top 100 Sales" (all at one price).
    std::vector<TextOrderCase> out;
    for (const int node : {16, 8})
        for (const bool saved : {false, true}) {
            out.push_back({"de_DE", node, german, saved});
            out.push_back({"sv_SE", node, swedish, saved});
        }
    return out;
}

using test::DesktopFirst;

// A printed report lists titles in the order the grid shows them: the
// desktop's language, not the bytes' or English's.
class ReportTextOrder : public DesktopFirst, public testing::TestWithParam<TextOrderCase> {
protected:
    ReportTextOrder() : DesktopFirst(GetParam().locale)
    {
        db::Database& db = f.book.db();
        db.execute(QStringLiteral("DELETE FROM seller"));
        const std::pair<const char*, QString> rows[] = {
            {"Z1", test::titles::vase}, {"U1", test::titles::trunk}, {"W1", test::titles::rug}, {"E1", test::titles::ecole}};
        for (const auto& [item, title] : rows)
            db.execute(QStringLiteral("INSERT INTO seller (item, username, site, Title, \"End\", Price, Completed, Reserve_met, Trans_comp) "
                                      "VALUES (?, 'tidewater', 'eBay', ?, '2026-02-20 10:00:00', 450000, 1, 1, 0)"),
                       {QString::fromLatin1(item), title});
    }
    test::ReportFixture f;
};

TEST_P(ReportTextOrder, TitlesComeOutInTheDesktopsLanguage)
{
    if (GetParam().saved) {
        f.runner.export_requested = true;
        f.runner.export_type = ExportType::Pdf;
        f.runner.export_path = f.book.folder() + QStringLiteral("/Days since ended.pdf");
    }
    ASSERT_TRUE(f.run(GetParam().node).pages);
    EXPECT_EQ(f.printed, GetParam().items);
    if (GetParam().saved) {
        EXPECT_EQ(f.book.status_bar.status(), QStringLiteral("Report saved to ") + f.runner.export_path);
        EXPECT_TRUE(f.book.prompter.shown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ReportTextOrder, testing::ValuesIn(text_order_cases()), case_name);

}
}
