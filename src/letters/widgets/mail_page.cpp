/*
 * Builds the email page: a tab widget with a "Send Email" tab (the To, Subject and body boxes,
 * three option check boxes, a frame of status boxes and two other-letter buttons) and an empty
 * "Bulk Emailing" tab. Each widget gets an object name through named(), so it can be found by that
 * name. show_letter fills the three boxes from a ComposedLetter and take_edits copies them back;
 * edited fires only when the user changes a box, never while show_letter writes.
 */
#include "letters/widgets/mail_page.h"

#include "letters/composed_letter.h"
#include "views/record_pages.h"
#include "views/status_boxes.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gavelry::letters {

namespace {

// The widget is created with its parent, so the parent's widget tree owns and deletes it.
template <class W>
W* named(const QString& name, QWidget* parent)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

// The body box keeps CR LF line ends; the text box shows LF.
QString shown_text(const QString& letter_text)
{
    // A copy is needed because replace works in place and the argument is const; "a\r\nb" shows as
    // "a\nb", while a lone CR is left as it is.
    QString t = letter_text;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}

MailPage::MailPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("email_page"));
    auto* page = new QVBoxLayout(this);
    tabs_ = named<QTabWidget>(QStringLiteral("SSTab3"), this);
    page->addWidget(tabs_);

    send_tab_ = new QWidget(tabs_);
    auto* send = new QVBoxLayout(send_tab_);
    auto* contents = named<QGroupBox>(QStringLiteral("letter_contents_frame"), send_tab_);
    contents->setTitle(QStringLiteral("Letter Contents"));
    auto* form = new QFormLayout(contents);
    recipient_ = named<QLineEdit>(QStringLiteral("emailletter_txt_1"), contents);
    subject_ = named<QLineEdit>(QStringLiteral("emailletter_txt_3"), contents);
    body_ = named<QPlainTextEdit>(QStringLiteral("emailletter_txt_0"), contents);
    body_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the next box, as from every box of the window.
    body_->setTabChangesFocus(true);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    body_->setFont(fixed);
    form->addRow(QStringLiteral("To"), recipient_);
    form->addRow(QStringLiteral("Subject"), subject_);
    form->addRow(body_);
    send->addWidget(contents, 1);

    auto* bottom = new QHBoxLayout;
    // make_status_frame parents its frame to send_tab_, so it may only run after send_tab_ has
    // been created above.
    bottom->addWidget(make_status_frame());
    auto* options = new QVBoxLayout;
    const char* captions[] = {"Send CC to myself", "Copy email to comments", "Copy comments to email"};
    for (int i = 0; i < 3; ++i) {
        // The names run check1_0, check1_1 and check1_2, one for each caption in order.
        checks_[i] = named<QCheckBox>(QStringLiteral("check1_%1").arg(i), send_tab_);
        checks_[i]->setText(QLatin1String(captions[i]));
        options->addWidget(checks_[i]);
    }
    bottom->addLayout(options);

    auto* others = named<QGroupBox>(QStringLiteral("other_letters_frame"), send_tab_);
    others->setTitle(QStringLiteral("Other Non-updating Status letters"));
    auto* grid = new QGridLayout(others);
    grid->addWidget(new QLabel(QStringLiteral("Display this Letter"), others), 0, 0);
    const char* labels[] = {"Request for Feedback Letter", "Blank Open Letter"};
    for (int i = 0; i < 2; ++i) {
        auto* button = named<QPushButton>(QStringLiteral("other_letters_btn_%1").arg(i), others);
        button->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        button->setToolTip(QLatin1String(labels[i]));
        // Fixed to its size hint so the grid column doesn't stretch the icon button.
        button->setFixedSize(button->sizeHint());
        grid->addWidget(button, i + 1, 0);
        grid->addWidget(new QLabel(QLatin1String(labels[i]), others), i + 1, 1);
    }
    bottom->addWidget(others);
    bottom->addStretch();
    send->addLayout(bottom);

    // The body's textChanged also fires when setPlainText writes, unlike textEdited on the line
    // boxes, so showing_ holds back edited while show_letter fills the boxes.
    const auto typed = [this] {
        if (!showing_)
            emit edited();
    };
    connect(body_, &QPlainTextEdit::textChanged, this, typed);
    connect(recipient_, &QLineEdit::textEdited, this, typed);
    connect(subject_, &QLineEdit::textEdited, this, typed);

    // The bulk tab gets a layout and no widgets.
    bulk_tab_ = new QWidget(tabs_);
    new QVBoxLayout(bulk_tab_);
    // Send Email is tab 0 and Bulk Emailing tab 1, in the order added.
    tabs_->addTab(send_tab_, QStringLiteral("Send Email"));
    tabs_->addTab(bulk_tab_, QStringLiteral("Bulk Emailing"));
}

QWidget* MailPage::make_status_frame()
{
    // This page's copies of the status boxes and date of the details page;
    // the record panel binds them to the same fields.
    auto* frame = named<QGroupBox>(QStringLiteral("status_letters_frame"), send_tab_);
    frame->setTitle(QStringLiteral("Auction Status and Email Letters"));
    auto* grid = new QGridLayout(frame);
    int row = 0;
    // One grid row per entry of the status table, in table order; row ends one past the last
    // entry, where the date line goes.
    for (const views::StatusBoxInfo& info : views::status_box_table()) {
        // "Auction Ended" is the label beside its boxes, not their caption.
        const bool ended = info.box == views::StatusBox::auction_ended_chk;
        auto* line = new QHBoxLayout;
        for (int i = 0; i < 2; ++i) {
            // Each entry gets two boxes, its control name followed by "1_0" and "1_1"; a control
            // "abc" gives abc1_0 and abc1_1.
            const QString name = QLatin1String(info.control) + QStringLiteral("1_%1").arg(i);
            auto* box = named<views::ReleaseCheckBox>(name, frame);
            if (!ended)
                box->setText(QLatin1String(info.caption));
            line->addWidget(box);
        }
        if (ended) {
            // On the ended row both boxes stay blank and this label carries the caption after
            // them.
            auto* label = named<QLabel>(QStringLiteral("Label1_55"), frame);
            label->setText(QLatin1String(info.caption));
            line->addWidget(label);
        }
        line->addStretch();
        grid->addLayout(line, row++, 0);
    }
    grid->addWidget(new QLabel(QStringLiteral("Status Date"), frame), row, 1);
    for (int i : {2, 3})
        grid->addWidget(named<QLineEdit>(QStringLiteral("status_date_txt_%1").arg(i), frame), row, 0);
    return frame;
}

void MailPage::show_letter(const ComposedLetter& letter)
{
    // Raised only for the three writes below, so none of them emits edited.
    showing_ = true;
    body_->setPlainText(shown_text(letter.body));
    recipient_->setText(letter.recipient);
    subject_->setText(letter.subject);
    showing_ = false;
}

void MailPage::take_edits(ComposedLetter& letter) const
{
    // The inverse of shown_text: "a\nb" is stored as "a\r\nb", so a body shown and taken unchanged
    // keeps its CR LF ends.
    letter.body = body_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    letter.recipient = recipient_->text();
    letter.subject = subject_->text();
}

}
