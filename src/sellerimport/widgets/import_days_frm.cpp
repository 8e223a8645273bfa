/*
 * Shows a modal dialog that asks whether auctions are imported by their ending or starting date,
 * and over which period. Accept passes that choice to rules_, and reject tells rules_ of the
 * cancel. show_import_days_frm runs the dialog and returns the negation of ctx.import_cancelled
 * read after exec returns, so its result follows that flag, not exec's return code.
 */
#include "sellerimport/widgets/import_days_frm.h"

#include "core/app_context.h"

#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gavelry::sellerimport {

// rules_ keeps the context and the eBay clock function. Every widget is created with this dialog
// or its frame as parent, so Qt deletes them along with the dialog.
ImportDaysForm::ImportDaysForm(core::AppContext& ctx, std::function<QDateTime()> ebay_now, QWidget* parent)
    : QDialog(parent), rules_(ctx, std::move(ebay_now))
{
    setObjectName(QStringLiteral("import_days_frm"));
    setWindowTitle(QStringLiteral("Seller Import Auctions"));
    setModal(true);

    auto* frame = new QGroupBox(QStringLiteral("When Importing Auctions Do the Following"), this);
    frame->setObjectName(QStringLiteral("SSFrame11"));
    import_from_opt_1_ = new QRadioButton(QStringLiteral("Import Auctions Using ENDING Date - Since"), frame);
    import_from_opt_1_->setObjectName(QStringLiteral("import_from_opt_1"));
    import_from_opt_0_ = new QRadioButton(QStringLiteral("Import Auctions Using STARTING Date - Since"), frame);
    import_from_opt_0_->setObjectName(QStringLiteral("import_from_opt_0"));
    // Ending date is the default choice.
    import_from_opt_1_->setChecked(true);

    days_completed_lst_ = new QComboBox(frame);
    days_completed_lst_->setObjectName(QStringLiteral("days_completed_lst"));
    days_completed_lst_->setEditable(true);
    // Typed text is never added to the list, but currentText still returns it exactly as typed.
    days_completed_lst_->setInsertPolicy(QComboBox::NoInsert);
    days_completed_lst_->addItems(ImportPeriod::periods());
    // A period is known by its exact text: Enter must not turn "last day"
    // into "Last Day" when a click would not.
    days_completed_lst_->completer()->setCaseSensitivity(Qt::CaseSensitive);
    days_completed_lst_->setCurrentText(QStringLiteral("Since Last Update"));

    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->addWidget(import_from_opt_1_);
    frame_layout->addWidget(import_from_opt_0_);
    frame_layout->addWidget(days_completed_lst_);

    auto* note = new QLabel(QStringLiteral("NOTE: This option will import information like, Description, Category Details, "
                                           "Start/End Times, High Bidder Id and Bid details.  The further you import back "
                                           "the longer the import will take due to the amount of information downloaded."),
                            this);
    note->setObjectName(QStringLiteral("Label1"));
    // The note is shown as plain text, so nothing in it is read as markup.
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);

    auto* import_now_btn = new QPushButton(QStringLiteral("Import Auctions Now"), this);
    import_now_btn->setObjectName(QStringLiteral("import_now_btn"));
    // As the default button, Enter in the dialog starts the import.
    import_now_btn->setDefault(true);
    auto* cancel_btn = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_btn->setObjectName(QStringLiteral("Cancel_btn"));
    connect(import_now_btn, &QPushButton::clicked, this, &ImportDaysForm::accept);
    connect(cancel_btn, &QPushButton::clicked, this, &ImportDaysForm::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(import_now_btn);
    buttons->addWidget(cancel_btn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(note);
    layout->addLayout(buttons);
}

void ImportDaysForm::accept()
{
    // Starting is chosen only when its button is checked. The two radios share one group box, so
    // otherwise Ending is passed.
    rules_.import_now(import_from_opt_0_->isChecked() ? ImportFrom::Starting : ImportFrom::Ending,
                      days_completed_lst_->currentText());
    // The choice reaches rules_ before the dialog closes, so it is already recorded when exec
    // returns.
    QDialog::accept();
}

// Esc and the close box come here too.
void ImportDaysForm::reject()
{
    // The cancel is recorded before the dialog closes, so the caller sees it once exec returns.
    rules_.cancel();
    QDialog::reject();
}

bool show_import_days_frm(core::AppContext& ctx, std::function<QDateTime()> ebay_now, QWidget* parent)
{
    ImportDaysForm form(ctx, std::move(ebay_now), parent);
    form.exec();
    // The dialog's own result is ignored. Only the flag in ctx decides whether the import goes on.
    return !ctx.import_cancelled;
}

}
