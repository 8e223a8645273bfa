#pragma once

#include "browser/page_hosts.h"

#include <QString>
#include <optional>

// The addresses of the pages the browser opens. Values from the book (user
// id, item number) are percent-encoded; no address carries a password.
namespace gavelry::browser {

// The name eBay knows the program's sign-in by, for one key set's AppID.
QString ru_name(const QString& app_id);

QString search_page_address(const PageHosts& hosts);
QString myebay_page_address(const PageHosts& hosts, const QString& userid);
// servername_fees of the Misc row, then the account page. Nothing when that
// server is not an https address (plain http only to this machine).
std::optional<QString> account_page_address(const QString& servername_fees, const QString& userid);
QString system_status_page_address(const PageHosts& hosts);
// The maker's pages; nothing while the maker's site is not set.
std::optional<QString> support_forum_address(const PageHosts& hosts);
std::optional<QString> announcements_forum_address(const PageHosts& hosts);
QString paypal_home_address(const PageHosts& hosts);
QString signin_page_address(const PageHosts& hosts, bool production, const QString& app_id);
// The item page on the site named by the site list; nothing for a site
// without item pages.
std::optional<QString> item_page_address(const PageHosts& hosts, const QString& site, bool production, const QString& item);

// True for an https address, or an http one to this machine (tests).
bool is_secure_or_loopback(const QString& address);

// The start address of a browser that has shown nothing yet.
bool is_empty_address(const QString& address);

// The address as the address box may list it: a query or fragment that
// carries a token or a password is cut off, and so is a password in the
// address's user part.
QString history_address(const QString& address);

}
