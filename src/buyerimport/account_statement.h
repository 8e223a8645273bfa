#pragma once

#include "core/money.h"
#include "ebayapi/account_login.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace gavelry::buyerimport {

// The GetAccount request of one statement page, line by line with CR LF
// ("<BeginDate >" keeps the blank eBay's legacy parser was sent).
struct AccountRequest {
    bool use_auth = true;
    ebayapi::AccountLogin login;
    qint64 page_number = 1;
    QDateTime begin;
    QDateTime end;
};
QString account_request_body(const AccountRequest& request);

// One statement entry; a child that is absent or unreadable keeps its reset value.
struct AccountEntry {
    QString number;
    QString item;
    double type = 0;
    core::Money debit;   // always 0 or more
    core::Money credit;  // negated: a credit of 0.20 is -0.20
};

// What the import reads of a GetAccount reply.
struct AccountPage {
    // Text of the first child of the first "eBay" element; nullopt without one.
    std::optional<QString> ebay_time;
    bool has_account = false;
    // Children of the first "Account" element, absolute values.
    std::optional<qint64> page_number;
    std::optional<double> total_pages;
    // Every "Entry" element, in document order.
    std::vector<AccountEntry> entries;
};

// The page a reply holds; the reply is read as every legacy reply is
// (ebayapi::read_legacy_reply).
AccountPage read_account_page(const pugi::xml_document& reply);

}
