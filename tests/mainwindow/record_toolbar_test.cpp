#include "composed_window.h"

#include <QAction>
#include <QToolBar>

using namespace gavelry;

namespace {

// Each button of the Contact Details page's record toolbar says what it does.
TEST(RecordToolbar, EveryButtonCarriesItsToolTip)
{
    test::TempBook book;
    test::start_book(book, QStringLiteral("harbourfinds"));
    test::ComposedWindow composed(book.context());
    composed.open();
    const QList<QAction*> buttons = composed.w<QToolBar>(QStringLiteral("ctToolBar2")).actions();
    const std::pair<const char*, const char*> expected[] = {
        {"Send Feedback", "Send feedback to buyer or seller"},
        {"Copy Address", "Copy displayed address to all other people with the same email address"},
        {"Print Mailing Label", "Prints a shipping mailing label"},
        {"Print Envelope", "Prints an Envelope"},
        {"Print Invoice", "Prints a customer invoice"},
        {"Get Name", "Import Name and Address of High Bidder"},
    };
    ASSERT_EQ(buttons.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(buttons[qsizetype(i)]->text(), QLatin1String(expected[i].first)) << i + 1;
        EXPECT_EQ(buttons[qsizetype(i)]->toolTip(), QLatin1String(expected[i].second)) << i + 1;
    }
}

}
