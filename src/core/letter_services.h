#pragma once

#include <QString>

namespace gavelry::core {

// What the record panel asks of the letters. Implemented by the letters;
// reached through AppContext, and absent until they exist.
class LetterServices {
public:
    virtual ~LetterServices() = default;

    // Shows or enables the letter button that fits the current row's status boxes.
    virtual void which_letter_icon_status_to_display() = 0;
    // Only the letter buttons follow the current row's status boxes; the
    // letter in the boxes stays as it is.
    virtual void show_letter_buttons() {}
    // how_many_auctions in its response mode (AppContext::response_update_mode
    // is set meanwhile): counts this buyer's other seller rows that are
    // completed, contacted, unpaid, not complete and not yet responded, and
    // when there is one, asks "Update Auction Status" whether they get the
    // same status (Response and today's Status_date).
    virtual void how_many_auctions_response(const QString& buyer_email) = 0;
};

}
