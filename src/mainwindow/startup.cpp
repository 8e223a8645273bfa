/*
 * Builds the one small dialog that serves as both the start splash and the About box. The two
 * roles differ only by whether ok_button is shown, and make_about_box switches to the About role.
 * Every activation runs Form_Activate. In the splash role it refreshes the texts, calls the
 * open_main_ callback at most once and closes the dialog. In the About role it only refreshes the
 * texts. showEvent centres a dialog that has no parent on its screen.
 */
#include "mainwindow/startup.h"

#include "platform/ui/busy_cursor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace gavelry::mainwindow {

namespace {

// This text is shown only in the About role, because legal_stuff_txt starts hidden.
const char* const disclaimer =
    "This program is provided \"as is\", without warranty of any kind, express or implied, including but not "
    "limited to the warranties of merchantability, fitness for a particular purpose and noninfringement. In no "
    "event shall the authors be liable for any claim, damages or other liability, whether in an action of "
    "contract, tort or otherwise, arising from, out of or in connection with the program or its use.\n\n"
    "eBay is a trademark of eBay Inc. This program is not made or endorsed by eBay.";

}

startup::startup(const QLocale& locale, QWidget* parent) : QDialog(parent), locale_(locale)
{
    setObjectName(QStringLiteral("startup"));
    setWindowTitle(QStringLiteral("Initializing ...."));

    Image1 = new QLabel(QStringLiteral("Gavelry"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    QFont big = Image1->font();
    big.setPointSizeF(big.pointSizeF() * 2.6);
    big.setBold(true);
    Image1->setFont(big);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumHeight(90);
    Image1->setStyleSheet(QStringLiteral("color: #1f3f7a; background: #e8eef8; border: 1px solid #b8c6de;"));

    Version_lbl = new QLabel(this);
    Version_lbl->setObjectName(QStringLiteral("Version_lbl"));
    Version_lbl->setAlignment(Qt::AlignCenter);
    status_lbl = new QLabel(this);
    status_lbl->setObjectName(QStringLiteral("status_lbl"));
    status_lbl->setAlignment(Qt::AlignCenter);
    licenct_txt = new QLabel(QStringLiteral("Licensed to a single user."), this);
    licenct_txt->setObjectName(QStringLiteral("licenct_txt"));
    licenct_txt->setAlignment(Qt::AlignCenter);

    legal_stuff_txt = new QPlainTextEdit(QString::fromUtf8(disclaimer), this);
    legal_stuff_txt->setObjectName(QStringLiteral("legal_stuff_txt"));
    legal_stuff_txt->setReadOnly(true);
    legal_stuff_txt->setTabChangesFocus(true);
    legal_stuff_txt->setMinimumHeight(110);
    legal_stuff_txt->hide();

    ok_button = new QPushButton(QStringLiteral("OK"), this);
    ok_button->setObjectName(QStringLiteral("ok_button"));
    // OK and the disclaimer stay hidden until make_about_box, and that hidden state is what
    // about_role reads.
    ok_button->hide();
    connect(ok_button, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(Version_lbl);
    layout->addWidget(status_lbl);
    layout->addWidget(licenct_txt);
    layout->addWidget(legal_stuff_txt);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_button);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

void startup::make_about_box()
{
    ok_button->show();
    legal_stuff_txt->show();
    setWindowTitle(QStringLiteral("About Gavelry"));
}

bool startup::about_role() const
{
    // The button's own hidden flag is read instead of isVisible, so the role is known even before
    // the dialog has been shown.
    return !ok_button->isHidden();
}

QString startup::version_text() const
{
    // The number goes through the locale, so 5.5 reads "5,5" under a locale with a decimal comma.
    return QStringLiteral("Version ") + locale_.toString(program_version);
}

void startup::Form_Activate()
{
    // Activation can come again while the body runs; the flag turns that nested call away, and the
    // scope guard clears it on every exit, exceptions included.
    if (activating_)
        return;
    activating_ = true;
    const auto done = qScopeGuard([this] { activating_ = false; });
    const ui::BusyCursor busy;
    status_lbl->setText(QStringLiteral("initializing...."));
    Version_lbl->setText(version_text());
    // The texts are painted now, so they show while open_main_ keeps the thread busy.
    repaint();
    // The main window opens once, from the splash only.
    const bool splash = !about_role();
    // main_opened_ keeps a second activation of the splash from opening the main window again;
    // with no callback set, nothing opens.
    if (splash && !main_opened_ && open_main_) {
        main_opened_ = true;
        open_main_();
    }
    status_lbl->setText(QString());
    // Only the splash closes itself; the About box stays until OK.
    if (splash)
        close();
}

void startup::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only a change that leaves this dialog active runs Form_Activate, not losing the focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

}

namespace gavelry::mainwindow {

void startup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The splash has no window to sit over: the middle of the screen.
    if (!parentWidget() && screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen()->availableGeometry().center());
        move(frame.topLeft());
    }
}

}
