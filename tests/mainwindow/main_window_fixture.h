/*
 * Gives each main-window test a fresh book set to US English and a main window built on first use
 * over that book's context. The window's launcher only records each program name in `launched` and
 * reports success, so nothing is ever started. `loaded()` runs Form_Load on every call and expects
 * it to succeed. `w()` finds a named child and reports a missing one without stopping the test.
 */
#pragma once

#include "mainwindow/frmmainfrm.h"
#include "support/temp_book.h"

#include <QComboBox>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

namespace gavelry::test {

// A fresh book and the main window over it, not yet loaded. The converter is
// never started: launches are recorded.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        // The strings are read from the locale set just above, so these two lines must stay in
        // this order.
        ctx().locale_strings = core::read_locale_strings(ctx().locale);
    }

    core::AppContext& ctx() { return book.context(); }

    mainwindow::frmmainfrm& window()
    {
        // Built lazily, so a test can change ctx() before the window is constructed over it.
        if (!window_) {
            window_ = std::make_unique<mainwindow::frmmainfrm>(ctx());
            window_->set_launcher([this](const QString& program, const QStringList&) {
                launched << program;
                return true;
            });
        }
        return *window_;
    }
    mainwindow::frmmainfrm& loaded()
    {
        EXPECT_TRUE(window().Form_Load());
        return *window_;
    }

    template <class W = QWidget>
    W* w(const QString& name)
    {
        W* found = window().findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QComboBox& list(const QString& name) { return *w<QComboBox>(name); }

    TempBook book;
    QStringList launched;
    // Declared after book, so it is destroyed before the book is.
    std::unique_ptr<mainwindow::frmmainfrm> window_;
};

}
