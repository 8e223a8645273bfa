/*
 * Feeds hand-built XML to parse_category_file and parse_update_date through two tables of
 * parameterised cases, and passes one unreadable file to read_category_file. The read cases cover
 * categories found by child name and by position, with or without AutoPayEnabled in front, names
 * kept exactly as written, ids wider than 32 bits, Category elements nested at any depth, and eBay
 * error replies. A refused file must give no entries, the 1-based number of the Category element
 * at fault, and a reason that contains a given phrase. The update cases check the date read from
 * the second child of the last element with the given name.
 */
#include "lister/categories/category_file.h"
#include "support/read_only_file.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gavelry::lister;
using State = CategoryFileContent::State;

namespace {

// Passes the bytes as a pointer and a size; the parser does not need them to end in a zero.
CategoryFileContent parse(const QByteArray& xml)
{
    return parse_category_file(xml.constData(), std::size_t(xml.size()));
}

// Wraps category elements in a GetCategoriesResponse/CategoryArray document with an XML
// declaration.
QByteArray file_of(const QByteArray& categories)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GetCategoriesResponse>\n <CategoryArray>\n" + categories
           + " </CategoryArray>\n</GetCategoriesResponse>\n";
}

// The older layout: id, level, name, parent, two unread, leaf.
QByteArray positional(const QByteArray& id, const QByteArray& level, const QByteArray& name, const QByteArray& parent,
                      const QByteArray& leaf = "true", const QByteArray& before = "")
{
    return "  <Category>" + before + "<CategoryID>" + id + "</CategoryID><CategoryLevel>" + level + "</CategoryLevel><CategoryName>"
           + name + "</CategoryName><CategoryParentID>" + parent
           + "</CategoryParentID><Expired>false</Expired><IntlAutosFixedCat>false</IntlAutosFixedCat><LeafCategory>" + leaf
           + "</LeafCategory></Category>\n";
}

// `entries` is compared only for read files; `element` and `reason_part` only for refused ones.
struct ReadCase {
    const char* name;
    QByteArray xml;
    State state;
    std::vector<CategoryEntry> entries; // when read
    qint64 element = 0;                 // when refused
    const char* reason_part = "";
};

// gtest prints a failing case by its name rather than its raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

// A null `leaf` gives a null QString, which is kept apart from an empty one.
CategoryEntry entry(qint64 id, qint64 level, const char* name, std::optional<qint64> parent, const char* leaf)
{
    return {id, level, QString::fromUtf8(name), parent, leaf ? QString::fromLatin1(leaf) : QString()};
}

// A Category with five unnamed children, which the parser refuses as "5 child elements".
const QByteArray unnamed_five = "  <Category><a>1</a><b>2</b><c>n</c><d>1</d><e/></Category>\n";

// Refusal numbers count Category elements from 1 in document order: three good ones followed by
// unnamed_five give 4, and a document cut off inside the third one gives 3.
const std::vector<ReadCase> read_cases{
    {"by_name_in_ebays_current_order",
     file_of("  <Category><BestOfferEnabled>true</BestOfferEnabled><AutoPayEnabled>true</AutoPayEnabled>"
             "<CategoryID>625</CategoryID><CategoryLevel>1</CategoryLevel><CategoryName>Cameras &amp; Photo</CategoryName>"
             "<CategoryParentID>625</CategoryParentID></Category>\n"),
     State::Read,
     {entry(625, 1, "Cameras & Photo", 625, nullptr)}},
    {"by_position_after_auto_pay",
     file_of("  <Category><AutoPayEnabled>true</AutoPayEnabled><x>4201</x><x>2</x><x>Film</x><x>625</x><x/><x/><x>true</x></Category>\n"),
     State::Read,
     {entry(4201, 2, "Film", 625, "true")}},
    {"by_position_without_auto_pay",
     file_of("  <Category><x>3323</x><x>2</x><x>Lenses</x><x>625</x><x/><x/><x>false</x><x>ignored</x></Category>\n"),
     State::Read,
     {entry(3323, 2, "Lenses", 625, "false")}},
    {"names_kept_whole_with_blanks_and_cdata",
     file_of(positional("7", "1", "<![CDATA[ Tools <&> ?> Parts ]]>", "7")), State::Read,
     {entry(7, 1, " Tools <&> ?> Parts ", 7, "true")}},
    {"empty_name_is_kept_empty", file_of(positional("8", "1", "", "8")), State::Read, {entry(8, 1, "", 8, "true")}},
    {"ids_beyond_32_bits", file_of(positional("9876543210", "2", "Big", "4294967296")), State::Read,
     {entry(9876543210LL, 2, "Big", 4294967296LL, "true")}},
    {"categories_nested_anywhere",
     "<r><x>" + positional("1", "1", "A", "1") + "</x>" + positional("2", "1", "B", "2") + "</r>", State::Read,
     {entry(1, 1, "A", 1, "true"), entry(2, 1, "B", 2, "true")}},
    {"missing_parent_of_a_top_category_by_name",
     file_of("  <Category><CategoryID>5</CategoryID><CategoryLevel>1</CategoryLevel><CategoryName>Top</CategoryName></Category>\n"),
     State::Read,
     {entry(5, 1, "Top", std::nullopt, nullptr)}},
    {"no_category_element_is_not_found", file_of("  <Other/>\n"), State::NotFound, {}},
    // A download eBay answered with its refusal is there: eBay's code and words say why it holds no categories.
    {"ebays_refusal_of_the_older_api_is_told",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<eBay><EBayTime>2026-12-12 10:00:00</EBayTime><Errors><Error><Code>930</Code>"
     "<SeverityCode>1</SeverityCode><ShortMessage>No Password and no token.</ShortMessage><LongMessage>Auth token is invalid.</LongMessage>"
     "</Error></Errors></eBay>\n",
     State::Refused, {}, 0, "it holds eBay's refusal, not categories: Error 930, eBay refused the call. Auth token is invalid"},
    {"ebays_trading_refusal_is_told",
     "<GetCategoriesResponse xmlns=\"urn:ebay:apis:eBLBaseComponents\"><Ack>Failure</Ack><Errors><ShortMessage>Invalid site.</ShortMessage>"
     "<ErrorCode>37</ErrorCode><SeverityCode>Error</SeverityCode></Errors></GetCategoriesResponse>",
     State::Refused, {}, 0, "Error 37, eBay refused the call. Invalid site"},
    {"nothing_at_all_is_not_found", "", State::NotFound, {}},
    {"too_few_children_names_the_element",
     file_of(positional("1", "1", "A", "1") + positional("2", "1", "B", "2") + positional("3", "1", "C", "3") + unnamed_five),
     State::Refused, {}, 4, "5 child elements"},
    {"id_not_a_number", file_of(positional("1", "1", "A", "1") + positional("12a", "1", "B", "2")), State::Refused, {}, 2,
     "category id \"12a\""},
    {"level_not_a_number", file_of(positional("1", "one", "A", "1")), State::Refused, {}, 1, "level \"one\""},
    {"fractional_level", file_of(positional("1", "1.5", "A", "1")), State::Refused, {}, 1, "level \"1.5\""},
    {"parent_not_a_number", file_of(positional("1", "2", "A", "x")), State::Refused, {}, 1, "parent id \"x\""},
    {"by_name_without_level",
     file_of("  <Category><CategoryID>5</CategoryID><CategoryName>Top</CategoryName></Category>\n"), State::Refused, {}, 1,
     "no CategoryLevel"},
    {"by_name_lower_level_without_parent",
     file_of("  <Category><CategoryID>5</CategoryID><CategoryLevel>3</CategoryLevel><CategoryName>T</CategoryName></Category>\n"),
     State::Refused, {}, 1, "no CategoryParentID"},
    {"a_category_inside_another_is_refused",
     file_of("  <Category><CategoryID>1</CategoryID><CategoryLevel>1</CategoryLevel><CategoryName>A"
             + positional("2", "2", "B", "1") + "</CategoryName></Category>\n" + positional("3", "1", "C", "3")),
     State::Refused, {}, 2, "inside another Category element"},
    {"not_well_formed_names_where_it_broke",
     file_of(positional("1", "1", "A", "1") + positional("2", "1", "B", "2") + "  <Category><CategoryID>3</Category"),
     State::Refused, {}, 3, "not a whole XML document: it is cut short or damaged"},
};

class CategoryFileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(CategoryFileRead, ChecksEveryElement)
{
    const ReadCase& c = GetParam();
    const CategoryFileContent content = parse(c.xml);
    ASSERT_EQ(content.state, c.state);
    // A refusal must carry no partial entries.
    if (c.state == State::Refused) {
        EXPECT_TRUE(content.entries.empty());
        EXPECT_EQ(content.problem.element, c.element);
        EXPECT_TRUE(content.problem.reason.contains(QString::fromUtf8(c.reason_part))) << content.problem.reason.toStdString();
        return;
    }
    ASSERT_EQ(content.entries.size(), c.entries.size());
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        const CategoryEntry& got = content.entries[i];
        const CategoryEntry& want = c.entries[i];
        EXPECT_EQ(got.id, want.id) << i;
        EXPECT_EQ(got.level, want.level) << i;
        EXPECT_EQ(got.name, want.name) << i;
        EXPECT_EQ(got.parent, want.parent) << i;
        EXPECT_EQ(got.leaf, want.leaf) << i;
        // QString's == treats null and empty as equal, so whether leaf is null is checked on its
        // own.
        EXPECT_EQ(got.leaf.isNull(), want.leaf.isNull()) << i;
    }
}

// Each instance is named after its case, so a failure names the case it belongs to.
INSTANTIATE_TEST_SUITE_P(Cases, CategoryFileRead, testing::ValuesIn(read_cases),
                         [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// problem_element 0 means no problem is expected; a null `date` means no date is expected.
struct UpdateCase {
    const char* name;
    QByteArray xml;
    const char* element;
    const char* date; // yyyy-MM-dd HH:mm:ss, or nullptr for none
    qint64 problem_element = 0;
};

void PrintTo(const UpdateCase& c, std::ostream* out)
{
    *out << c.name;
}

// The caller names the element: "Category" on one site, "Categories" on another. An ISO time keeps
// its written clock time without the milliseconds, "3/9/2030 7:05:00 PM" reads under the US locale
// as 2030-03-09 19:05:00, and a broken file gives neither a date nor a problem.
const std::vector<UpdateCase> update_cases{
    {"uk_category_element", "<r><Category><CategoryVersion>97</CategoryVersion><UpdateTime>2031-02-14 08:15:00</UpdateTime></Category></r>",
     "Category", "2031-02-14 08:15:00"},
    {"ebay_iso_time_kept_as_written",
     "<r><Categories><v>1</v><t>2024-06-01T23:59:58.000Z</t></Categories></r>", "Categories", "2024-06-01 23:59:58"},
    {"regional_form", "<r><Categories><v>1</v><t>3/9/2030 7:05:00 PM</t></Categories></r>", "Categories", "2030-03-09 19:05:00"},
    {"last_element_wins",
     "<r><Categories><v/><t>2030-01-01 00:00:00</t></Categories><Categories><v/><t>2030-01-02 00:00:00</t></Categories></r>",
     "Categories", "2030-01-02 00:00:00"},
    {"other_sites_element_ignored", "<r><Categories><v/><t>2030-01-01 00:00:00</t></Categories></r>", "Category", nullptr},
    {"broken_file_gives_nothing", "<r><Category><v/>", "Category", nullptr},
    {"not_a_date_is_a_problem", "<r><Category><v/><t>soon</t></Category></r>", "Category", nullptr, 1},
    {"no_second_child_is_a_problem", "<r><Category><v>1</v></Category><Category><v/></Category></r>", "Category", nullptr, 1},
};

class CategoryUpdateRead : public testing::TestWithParam<UpdateCase> {};

TEST_P(CategoryUpdateRead, TakesTheSecondChild)
{
    const UpdateCase& c = GetParam();
    // The US locale passed here is what lets the regional form "3/9/2030" mean March 9.
    const CategoryUpdateDate got =
        parse_update_date(c.xml.constData(), std::size_t(c.xml.size()), c.element, QLocale(QLocale::English, QLocale::UnitedStates));
    // A problem rules out a date, so both are checked before anything else.
    if (c.problem_element) {
        ASSERT_TRUE(got.problem.has_value());
        EXPECT_EQ(got.problem->element, c.problem_element);
        EXPECT_FALSE(got.date.has_value());
        return;
    }
    EXPECT_FALSE(got.problem.has_value());
    if (!c.date) {
        EXPECT_FALSE(got.date.has_value());
        return;
    }
    ASSERT_TRUE(got.date.has_value());
    EXPECT_EQ(got.date->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QString::fromLatin1(c.date));
}

INSTANTIATE_TEST_SUITE_P(Cases, CategoryUpdateRead, testing::ValuesIn(update_cases),
                         [](const testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

}

// A category file that cannot be opened is refused with the cause in the
// program's words, never the operating system's own ("Permission denied").
TEST(CategoryFileOpen, AFileThatCannotBeReadIsRefusedInTheProgramsWords)
{
    // Writes a small file, then removes every permission from it so that reading it fails.
    QTemporaryDir dir;
    const QString path = dir.path() + "/US.xml";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\"?>\n<CategoryArray></CategoryArray>\n");
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    // The FileModesHold guard stays alive until the test ends, across the read.
    const gavelry::test::FileModesHold as_a_user;
    const CategoryFileContent content = read_category_file(path);
    EXPECT_EQ(content.state, State::Refused);
    // The reason is the program's own sentence, not the operating system's message.
    EXPECT_EQ(content.problem.reason, QStringLiteral("you have no permission to read the file"));
}
