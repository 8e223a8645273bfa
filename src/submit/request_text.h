#pragma once

// Pieces of the stored bulk listing request that are written or changed as
// text, so that the stored request keeps its lines byte for byte.

#include "ebayapi/account_login.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace gavelry::submit {

// The text of the request's <Verb> element (outside any CDATA section);
// nullopt when it has none.
std::optional<QString> request_verb(const QString& request);
// The request with that element alone holding `verb`; unchanged without one.
QString with_verb(const QString& request, const QString& verb);

// The text between the first <name> element's tags (markup, not inside a
// section), as it stands in the request; nullopt without one.
std::optional<QString> request_element(const QString& request, QStringView name);

// The text the first <name> element holds, as a reader of the request
// takes it: entities read and CDATA sections joined; nullopt without one.
std::optional<QString> request_element_text(const QString& request, QStringView name);

// The duration the request's <Duration> element lists for, as the book
// keeps it ("7", "GTC"); nullopt without one the list offers.
std::optional<QString> request_duration(const QString& request);

// The comment requests stored by earlier versions carried when the
// description footer box was ticked, and whether a request carries it (as
// markup, not inside a section). No request is written with it now.
QString description_footer_note();
bool notes_description_footer(const QString& request);

// The request as it is sent: the account's credentials (the token with
// "Use Auth", else user id and password) on lines of their own after
// "<request>"; credential lines an older stored request still holds are
// taken out first.
QString with_credentials(const QString& request, bool use_auth, const ebayapi::AccountLogin& login);

}
