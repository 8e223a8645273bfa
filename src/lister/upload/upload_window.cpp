/*
 * Builds the "Upload Image" dialog and serves as the form that the FtpUpload rules in rules_ read
 * and set. It also runs the trace list on listTrace. Each toolbar action hands its number from 1
 * to 4 to rules_ under a busy cursor. It sets running_ while that action runs, and reject checks
 * this flag before the window can close. Box and button numbers that fall outside boxes_ and
 * buttons_ are ignored.
 */
#include "lister/upload/upload_window.h"

#include "platform/ui/busy_cursor.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

namespace gavelry::lister {

namespace {

struct BoxSpec {
    const char* caption;
    bool masked;
};
// The order is the ftpvalues box number: 2 is the password, so it is masked, and 4 is the login
// directory.
constexpr BoxSpec box_specs[] = {
    {"Site Address", false}, {"Login Name", false}, {"Password", true}, {"Account", false}, {"Default Login Directory", false},
};

struct ButtonSpec {
    const char* caption;
    const char* tip;
};
// Entry i becomes button i + 1, the number ctToolBar1_ButtonClick switches on, from Connect 1 to
// Exit 4.
constexpr ButtonSpec button_specs[] = {
    {"Connect", "Connect to FTP/Webserver"},
    {"Disconnect", "Disconnect from FTP/Webserver"},
    {"Upload File", "Post file to Webserver"},
    {"Exit", "Disconnect from FTP/Webserver and Exit Screen"},
};

}

UploadWindow::UploadWindow(core::AppContext& ctx, db::DataControl& setup_row, net::FtpClient& mFTP1, QWidget* parent)
    : QDialog(parent), rules_(ctx, setup_row, mFTP1, *this)
{
    setObjectName(QStringLiteral("upload"));
    setWindowTitle(QStringLiteral("Upload Image"));

    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("FTP Properties"), this);
    frame->setObjectName(QStringLiteral("SSFrame1"));
    outer->addWidget(frame, 1);
    auto* inner = new QVBoxLayout(frame);

    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(QString::fromLatin1(box_specs[i].caption), frame);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        auto* box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("ftpvalues_%1").arg(i));
        if (box_specs[i].masked)
            box->setEchoMode(QLineEdit::Password);
        label->setBuddy(box);
        inner->addWidget(label);
        inner->addWidget(box);
        boxes_[i] = box;
    }
    allow_plain_ = new QCheckBox(QStringLiteral("Allow unencrypted FTP"), frame);
    allow_plain_->setObjectName(QStringLiteral("ftpallowplain_chk"));
    allow_plain_->setToolTip(QStringLiteral("Send the login and picture without encryption when the server offers none"));
    inner->addWidget(allow_plain_);

    toolbar_ = new QToolBar(frame);
    toolbar_->setObjectName(QStringLiteral("ctToolBar1"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (int i = 0; i < 4; ++i) {
        QAction* action = toolbar_->addAction(QString::fromLatin1(button_specs[i].caption));
        action->setObjectName(QStringLiteral("ctToolBar1_%1").arg(i + 1));
        action->setToolTip(QString::fromLatin1(button_specs[i].tip));
        const int number = i + 1;
        // number is captured by value, so each action passes its own button number rather than the
        // loop's last.
        connect(action, &QAction::triggered, this, [this, number] {
            ui::BusyCursor busy;
            running_ = true;
            // The guard clears running_ however the call ends, an exception included, so closing
            // works again afterwards.
            const QScopeGuard done([this] { running_ = false; });
            rules_.ctToolBar1_ButtonClick(number);
        });
        buttons_[i] = action;
    }
    inner->addWidget(toolbar_);

    trace_ = new QListWidget(frame);
    trace_->setObjectName(QStringLiteral("listTrace"));
    // fontconfig gives its metric twin where Courier New itself is missing.
    const QFont fixed(QStringLiteral("Courier New"));
    trace_->setFont(fixed);
    trace_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    trace_->setMinimumHeight(140);
    inner->addWidget(trace_, 1);

    // A line that wraps: a certificate error runs far past the window's width,
    // and the seller must be able to read (and copy) all of it.
    status_bar_ = new QLabel(this);
    status_bar_->setObjectName(QStringLiteral("StatusBar1"));
    status_bar_->setWordWrap(true);
    status_bar_->setTextFormat(Qt::PlainText);
    status_bar_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_bar_->setFrameShape(QFrame::StyledPanel);
    status_bar_->setFrameShadow(QFrame::Sunken);
    outer->addWidget(status_bar_);
    resize(560, 560);
}

QString UploadWindow::ftp_value(int box) const
{
    // A number outside 0 to 4 reads as an empty text instead of indexing past boxes_.
    return box >= 0 && box < 5 ? boxes_[box]->text() : QString();
}

void UploadWindow::set_ftp_value(int box, const QString& text)
{
    if (box >= 0 && box < 5)
        boxes_[box]->setText(text);
}

bool UploadWindow::allow_unencrypted() const
{
    return allow_plain_->isChecked();
}

void UploadWindow::set_allow_unencrypted(bool allowed)
{
    allow_plain_->setChecked(allowed);
}

void UploadWindow::set_button_enabled(int button, bool enabled)
{
    if (button >= 1 && button <= 4)
        buttons_[button - 1]->setEnabled(enabled);
}

bool UploadWindow::button_enabled(int button) const
{
    return button >= 1 && button <= 4 && buttons_[button - 1]->isEnabled();
}

void UploadWindow::set_status(const QString& text)
{
    status_bar_->setText(text);
}

QString UploadWindow::status() const
{
    return status_bar_->text();
}

void UploadWindow::hide_window()
{
    // accept only hides the dialog; its boxes and trace lines stay for the next showing.
    accept();
}

void UploadWindow::reject()
{
    // The window repaints while an action runs; closing it then would pull
    // it away from under the action.
    if (!running_)
        QDialog::reject();
}

int UploadWindow::count() const
{
    return trace_->count();
}

void UploadWindow::remove_first()
{
    // takeItem gives up ownership of the row, so it is deleted here.
    delete trace_->takeItem(0);
}

void UploadWindow::append_selected(const QString& line)
{
    trace_->addItem(line);
    // Selecting the new last row and scrolling to the bottom keeps the newest line in view.
    trace_->setCurrentRow(trace_->count() - 1);
    trace_->scrollToBottom();
}

}
