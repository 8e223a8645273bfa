#include "three_accounts_window.h"

#include "mainwindow/view_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>

using namespace gavelry;

namespace {

// The next whole read of the seller view, made on the reading thread as on
// a large book, is held there until `meanwhile` has run on the window's
// thread, from the wait's own event loop: what the seller does while the
// view is read again. Later reads pass.
class ReadHeld {
public:
    ReadHeld(db::DataControl& rows, std::function<void()> meanwhile) : rows_(rows), meanwhile_(std::move(meanwhile))
    {
        rows_.set_own_thread_from(0);
        rows_.set_before_own_read([this] {
            reading_ = true;
            released_.wait_for(std::chrono::minutes(2));
        });
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            if (!reading_ || ran_)
                return;
            ran_ = true;
            watch_.stop();
            meanwhile_();
            let_go_.set_value();
        });
        watch_.start(10);
    }
    ~ReadHeld()
    {
        watch_.stop();
        if (!ran_)
            let_go_.set_value();
        rows_.set_before_own_read({});
    }
    ReadHeld(const ReadHeld&) = delete;
    ReadHeld& operator=(const ReadHeld&) = delete;

    // Whether the read was held and `meanwhile` ran during it.
    bool ran() const { return ran_; }

private:
    db::DataControl& rows_;
    std::function<void()> meanwhile_;
    std::promise<void> let_go_;
    std::shared_future<void> released_ = let_go_.get_future().share();
    std::atomic<bool> reading_{false};
    bool ran_ = false;
    QTimer watch_;
};

class TypingDuringRead : public test::ThreeAccountsWindow {
protected:
    TypingDuringRead() { views().seller().set_own_thread_from(0); }

    mainwindow::ViewBar& bar() { return composed.window.view_bar(); }
    QLineEdit& filter_box() { return *bar().Filter_value_txt; }
    // Keys as the display sends them: to the window, which hands them to
    // the control that has the keyboard (a shortcut first asked for).
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(composed.window.windowHandle(), c.toLatin1());
    }
    void press(Qt::Key key) { QTest::keyClick(composed.window.windowHandle(), key); }
    // The Title header clicked: every later read of the view sorts it whole.
    void title_order()
    {
        QHeaderView& header = *grid().horizontalHeader();
        const int title = column("Title");
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionViewportPosition(title) + header.sectionSize(title) / 2, header.height() / 2));
        ASSERT_TRUE(views().seller().keeps_order());
    }
    // The filter "like" on Title with `value`, applied with Return typed into its box.
    void filter_typed(const QString& value)
    {
        bar().compare_lst->setCurrentIndex(bar().compare_lst->findText(QStringLiteral("like")));
        filter_box().setFocus();
        type(value);
        press(Qt::Key_Return);
        ASSERT_TRUE(views().apply_flt_chk());
        ASSERT_EQ(filter_box().text(), value);
    }
};

}

// Title order: the filter's first key takes it off and the whole account is
// sorted again. What is typed meanwhile lands in the box after that key, in
// order; Return then filters on all of it. A click made meanwhile (on the
// Apply Filter box) is a command and is dropped.
TEST_F(TypingDuringRead, AFilterTypedOnWhileTheViewIsReadLandsInItsBox)
{
    title_order();
    filter_typed(QStringLiteral("bell"));
    ASSERT_EQ(views().seller().record_count(), 4);

    QCheckBox& apply = *bar().Apply_flt_chk;
    ReadHeld read(views().seller(), [&] {
        type(QStringLiteral("yz brass"));
        QTest::mouseClick(&apply, Qt::LeftButton);
        EXPECT_FALSE(apply.isChecked()) << "the click was dropped";
    });
    type(QStringLiteral("x"));
    ASSERT_TRUE(read.ran());
    QTest::qWait(50);

    EXPECT_EQ(filter_box().text().toStdString(), "bellxyz brass");
    EXPECT_TRUE(filter_box().hasFocus());
    EXPECT_FALSE(views().apply_flt_chk());
    EXPECT_FALSE(apply.isChecked());
    EXPECT_EQ(book.context().selection.status.toStdString(), "All Auctions");
    EXPECT_EQ(views().seller().record_count(), 4);

    press(Qt::Key_Return);
    EXPECT_TRUE(views().apply_flt_chk());
    EXPECT_EQ(views().seller().record_count(), 0);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Records Returned: 0"));
}

// End order: Return reads the filtered view, and the keys typed while it
// is read land after it: the first takes the filter off, Return typed last
// applies the filter as the box then holds it.
TEST_F(TypingDuringRead, KeysTypedWhileTheFilterIsAppliedLandAfterIt)
{
    bar().compare_lst->setCurrentIndex(bar().compare_lst->findText(QStringLiteral("like")));
    filter_box().setFocus();
    type(QStringLiteral("bell"));
    ReadHeld read(views().seller(), [&] {
        EXPECT_TRUE(views().apply_flt_chk());
        type(QStringLiteral(" 47"));
        press(Qt::Key_Return);
    });
    press(Qt::Key_Return);
    ASSERT_TRUE(read.ran());
    QTest::qWait(50);

    EXPECT_EQ(filter_box().text().toStdString(), "bell 47");
    EXPECT_TRUE(views().apply_flt_chk());
    EXPECT_TRUE(bar().Apply_flt_chk->isChecked());
    // Nothing of the titles ends "bell 47"; "bell" alone found the account's four.
    EXPECT_EQ(views().seller().record_count(), 0);
}

// The status list with the keyboard: Up picks the entry above and the view
// is read again; two more Ups meanwhile move on from there once it is read,
// each its own view.
TEST_F(TypingDuringRead, StatusKeysPressedWhileTheViewIsReadMoveOnAfterIt)
{
    title_order();
    QComboBox& status = *bar().Auction_status_lst;
    ASSERT_EQ(status.currentText(), QStringLiteral("All Auctions"));
    status.setFocus();
    ReadHeld read(views().seller(), [&] {
        press(Qt::Key_Up);
        press(Qt::Key_Up);
    });
    press(Qt::Key_Up);
    ASSERT_TRUE(read.ran());
    QTest::qWait(50);

    EXPECT_EQ(status.currentText().toStdString(), "Auctions Ended - Transaction Completed");
    EXPECT_EQ(book.context().selection.status.toStdString(), "Auctions Ended - Transaction Completed");
    EXPECT_TRUE(status.hasFocus());
    // The account's two sales with their transaction completed.
    EXPECT_EQ(views().seller().record_count(), 2);
}
