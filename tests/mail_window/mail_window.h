#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace gavelry::test {

// SSTab1 with the mail page on page 6: SSTab3 with "Send Email" (the letter
// boxes and the check boxes) and the empty "Bulk Emailing".
struct MailWindow {
    MailWindow()
    {
        auto* tabs = new QTabWidget(&window);
        tabs->setObjectName(QStringLiteral("SSTab1"));
        for (int i = 0; i < 6; ++i)
            tabs->addTab(new QWidget, QString::number(i));
        sub = new QTabWidget;
        sub->setObjectName(QStringLiteral("SSTab3"));
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        body = new QPlainTextEdit(page);
        body->setObjectName(QStringLiteral("emailletter_txt_0"));
        to = new QLineEdit(page);
        to->setObjectName(QStringLiteral("emailletter_txt_1"));
        subject = new QLineEdit(page);
        subject->setObjectName(QStringLiteral("emailletter_txt_3"));
        cc = new QCheckBox(page);
        cc->setObjectName(QStringLiteral("check1_0"));
        copy = new QCheckBox(page);
        copy->setObjectName(QStringLiteral("check1_1"));
        for (QWidget* w : std::initializer_list<QWidget*>{body, to, subject, cc, copy})
            layout->addWidget(w);
        auto* bulk = new QWidget;
        new QVBoxLayout(bulk);
        sub->addTab(page, QStringLiteral("Send Email"));
        sub->addTab(bulk, QStringLiteral("Bulk Emailing"));
        tabs->addTab(sub, QStringLiteral("Email"));
        tabs->setCurrentIndex(6);
    }
    QWidget window;
    QTabWidget* sub;
    QPlainTextEdit* body;
    QLineEdit* to;
    QLineEdit* subject;
    QCheckBox* cc;
    QCheckBox* copy;
};

}
