/*
 * Writes the body of the legacy GetAccount request and reads one reply page into an AccountPage:
 * eBay's time, whether an Account element exists, its page number and page count, and every Entry.
 * Elements are found by name anywhere in the reply, not by path.
 */
#include "buyerimport/account_statement.h"

#include "core/setting_values.h"
#include "ebayapi/legacy_request.h"
#include "ebayapi/reply_fields.h"
#include "ebayapi/xml_text.h"

#include <cmath>
#include <string_view>

namespace gavelry::buyerimport {

namespace {

const QString crlf = QStringLiteral("\r\n");

bool named(pugi::xml_node node, std::string_view name)
{
    return node.type() == pugi::node_element && name == node.name();
}

pugi::xml_node first_element(const pugi::xml_document& doc, std::string_view name)
{
    // find_node walks the whole document depth-first and returns the first element of the name,
    // however deeply it is nested.
    return doc.find_node([name](pugi::xml_node n) { return named(n, name); });
}

AccountEntry read_entry(pugi::xml_node entry)
{
    using namespace ebayapi;
    AccountEntry e;
    e.number = text_at(entry, "Number").value_or(QString());
    e.item = text_at(entry, "ItemNumber").value_or(QString());
    e.type = number_at(entry, "Type").value_or(0);
    const core::Money debit = money_at(entry, "Debit").value_or(core::Money());
    // Debit is kept as its magnitude and Credit is negated. For example, Debit -1.50 gives 1.50
    // and Credit 0.30 gives -0.30, matching FeeField's negative credit amount.
    e.debit = debit < core::Money() ? -debit : debit;
    e.credit = -money_at(entry, "Credit").value_or(core::Money());
    return e;
}

}

QString account_request_body(const AccountRequest& r)
{
    using ebayapi::xml_element;
    return QStringLiteral("<?xml version='1.0' encoding='utf-8'?>") + crlf + QStringLiteral("<request>") + crlf +
           ebayapi::legacy_credentials(r.use_auth, r.login, crlf) + QStringLiteral("<DetailLevel>0</DetailLevel>") + crlf +
           QStringLiteral("<ErrorLevel>1</ErrorLevel>") + crlf + QStringLiteral("<SiteId>0</SiteId>") + crlf +
           QStringLiteral("<Verb>GetAccount</Verb>") + crlf + xml_element(u"PageNumber", QString::number(r.page_number)) +
           crlf + QStringLiteral("<AccountPageType>0</AccountPageType>") + crlf + QStringLiteral("<Period>2</Period>") +
           crlf + QStringLiteral("<BeginDate >") + ebayapi::xml_escape(core::setting_date_time_text(r.begin)) +
           QStringLiteral("</BeginDate >") + crlf + xml_element(u"EndDate", core::setting_date_time_text(r.end)) + crlf +
           QStringLiteral("</request>");
}

AccountPage read_account_page(const pugi::xml_document& reply)
{
    AccountPage page;
    // eBay's time is the text of the eBay element's first child. Without such a child, ebay_time
    // stays unset, and the import then treats the reply as an error reply.
    if (const pugi::xml_node ebay = first_element(reply, "eBay"); ebay && ebay.first_child())
        page.ebay_time = QString::fromUtf8(ebay.first_child().text().get());

    if (const pugi::xml_node account = first_element(reply, "Account")) {
        page.has_account = true;
        // Only a finite page number under 32768 in magnitude is taken, rounded and with its sign
        // dropped: 3.6 gives 4, -2 gives 2. Anything else leaves page_number unset, so the import
        // assumes the page it asked for.
        if (const auto n = ebayapi::number_at(account, "PageNumber"); n && std::isfinite(*n) && std::abs(*n) < 32768)
            page.page_number = qint64(std::lround(std::abs(*n)));
        if (const auto n = ebayapi::number_at(account, "TotalPages"); n && std::isfinite(*n))
            page.total_pages = std::abs(*n);
    }

    // Document order, wherever they stand.
    struct Walker : pugi::xml_tree_walker {
        // The output list; it must be set before traverse runs.
        std::vector<AccountEntry>* entries;
        bool for_each(pugi::xml_node& node) override
        {
            if (named(node, "Entry"))
                entries->push_back(read_entry(node));
            return true;
        }
    } walker;
    walker.entries = &page.entries;
    pugi::xml_node root = reply.root();
    root.traverse(walker);
    return page;
}

}
