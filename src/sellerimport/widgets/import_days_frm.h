#pragma once

#include "sellerimport/import_period.h"

#include <QDateTime>
#include <QDialog>
#include <functional>

class QComboBox;
class QRadioButton;

namespace gavelry::core {
class AppContext;
}

namespace gavelry::sellerimport {

// The import period dialog: by starting or ending date, and how far back.
// Closing it any way but "Import Auctions Now" is a Cancel.
class ImportDaysForm : public QDialog {
    Q_OBJECT
public:
    // ebay_now: eBay's clock, from which the periods count back.
    explicit ImportDaysForm(core::AppContext& ctx, std::function<QDateTime()> ebay_now = {}, QWidget* parent = nullptr);

    void accept() override;
    void reject() override;

private:
    ImportPeriod rules_;
    QRadioButton* import_from_opt_0_;
    QRadioButton* import_from_opt_1_;
    QComboBox* days_completed_lst_;
};

// Shows the dialog modally; true when the user chose to import.
bool show_import_days_frm(core::AppContext& ctx, std::function<QDateTime()> ebay_now, QWidget* parent);

}
