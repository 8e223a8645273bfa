#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace gavelry::lister {

// The six inputs every listing needs, as the editor's boxes show them.
struct ListingTexts {
    QString category_no;  // category_no_txt_0
    QString Minbid;       // Minbid_txt_2
    QString Quantity;     // Quantity_txt_2
    QString duration;     // duration_lst_1
    QString Description1; // Description1_txt_2
    QString location;     // location_txt_1
    // The sign of the listing's currency the Starting Bid shows ("£"); empty: the locale's.
    QString currency_sign = {};
};

// The first input that fails: the control to take the focus and the box to show.
struct ListingCheckFailure {
    QString control;
    QString message;
    QString title;
};

// check_essential_listing_data's six checks in their order; nullopt when all pass.
std::optional<ListingCheckFailure> check_essential_listing_data(const ListingTexts& texts, const QLocale& locale);

}
