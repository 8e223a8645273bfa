#include "platform/ui/typed_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace gavelry;

namespace {

// A typed box destroyed while it has the keyboard (its window closed, its
// page rebuilt) hears its own focus-out from its destructor, no longer a line:
// that leaving is nobody's move and runs nothing.
TEST(TypedBoxLeaving, ABoxDestroyedWithTheKeyboardRunsNothing)
{
    QWidget window;
    auto* rows = new QVBoxLayout(&window);
    auto other = std::make_unique<QLineEdit>(QStringLiteral("Hudson, New York"));
    auto price = std::make_unique<QLineEdit>(QStringLiteral("1.234,56"));
    auto clicked = std::make_unique<QLineEdit>(QStringLiteral("5"));
    for (QLineEdit* line : {other.get(), price.get(), clicked.get()})
        rows->addWidget(line);
    int runs = 0;
    ui::on_user_done(*price, window, [&runs] { ++runs; });
    window.show();
    QApplication::setActiveWindow(&window);
    price->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return price->hasFocus(); }, 5000));

    price.reset();
    QApplication::processEvents();
    EXPECT_EQ(runs, 0);

    // A line still there is watched as before: a click elsewhere is the user's move.
    ui::on_user_done(*other, window, [&runs] { ++runs; });
    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 5000));
    clicked->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

}
