#pragma once

// What the main window tests do to the wired window: pick an account as the
// user does and find a control by its object name.
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/view_bar.h"

#include <QComboBox>
#include <gtest/gtest.h>
#include <stdexcept>

namespace gavelry::test {

// The account chosen in the view bar's Userid_lst, with the activation a click sends.
inline void pick_account(mainwindow::frmmainfrm& window, const QString& account)
{
    QComboBox& list = *window.view_bar().Userid_lst;
    const int index = list.findText(account);
    ASSERT_GE(index, 0) << account.toStdString();
    list.setCurrentIndex(index);
    emit list.activated(index);
}

// The window's control of that name; a missing one throws, so the test fails
// at the name rather than on a null pointer.
template <class W>
W& control(QObject& window, const QString& name)
{
    W* found = window.findChild<W*>(name);
    if (!found)
        throw std::runtime_error("no control " + name.toStdString());
    return *found;
}

}
