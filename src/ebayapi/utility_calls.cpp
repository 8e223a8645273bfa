/*
 * Sends the small legacy XML calls for the signed-in account and keeps each reply in a file.
 * simple_call and API_setreturnURL write the request string into the shared LegacyXmlApi member,
 * then send it inside guarded. guarded turns each expected failure into a message box or a sign-in
 * prompt and returns nullopt. get_ebaylogo sends without guarded, reads the logo address out of
 * the reply, and shows a message only when the API keys are missing.
 */
#include "ebayapi/utility_calls.h"

#include "core/app_context.h"
#include "ebayapi/diagnostics.h"
#include "ebayapi/ebay_errors.h"
#include "ebayapi/legacy_request.h"
#include "ebayapi/xml_text.h"
#include "platform/cause/cause_words.h"
#include "platform/db/db_error.h"
#include "platform/ui/busy_cursor.h"

namespace gavelry::ebayapi {

UtilityCalls::UtilityCalls(core::AppContext& ctx, const CredentialSource& secrets, net::HttpClient::Options http)
    : ctx_(ctx), api_(ctx, secrets, std::move(http))
{
}

// Returns the reply even when it carries an eBay error. It gives nullopt only when call threw one
// of the caught exception types; any other exception passes on to the caller.
std::optional<LegacyReply> UtilityCalls::guarded(const QString& verb, const std::function<LegacyReply()>& call)
{
    try {
        std::optional<LegacyReply> reply;
        {
            ui::BusyCursor busy;
            // call either returns a reply or throws, so reply holds a value from here on.
            reply = call();
        }
        // eBay's refusal is shown rather than left unread in the reply file.
        if (const auto error = first_error_element(*reply->document))
            ebay_error_msgbox(ctx_, *error, ErrorBoxForm::Utility);
        return reply;
    } catch (const ApiKeysMissing& missing) {
        keys_missing_box(ctx_, missing);
    } catch (const NoTokenStored&) {
        ask_for_signin(ctx_);
    } catch (const net::TransportError& failure) {
        // Only SetReturnURL asks eBay to change something.
        no_answer_box(ctx_.prompter, failure.kind(), failure.detail(), verb == QLatin1String("SetReturnURL"));
    } catch (const DiagnosticFileError& failure) {
        ctx_.prompter.critical(QString::fromUtf8(failure.what()), QStringLiteral("File Error"));
    } catch (const db::DbError& failure) {
        ctx_.prompter.critical(cause::under(QStringLiteral("%1 was not sent.").arg(verb), failure.message()),
                               QStringLiteral("Database Error"));
    }
    // Reached only after one of the caught failures has been reported.
    return std::nullopt;
}

void UtilityCalls::simple_call(const QString& verb, Site site, const QString& reply_file)
{
    guarded(verb, [&] {
        const ApiKeys keys = select_api_keys(ctx_);
        const AccountLogin login = api_.login();
        // Site::Zero sends site 0 whatever the account's site is; Site::Account uses the site
        // stored with the login.
        const QString site_id = site == Site::Zero ? QStringLiteral("0") : login.site;
        // The request is stored on api_ before send is called, and each call overwrites the
        // previous one.
        api_.request_string = legacy_request(legacy_credentials(ctx_.api_menu.use_Auth, login), verb, site_element(site_id));
        return api_.send(keys, login, {verb, site_id, reply_file});
    });
}

void UtilityCalls::API_POST()
{
    simple_call(QStringLiteral("GetAPIAccessRules"), Site::Account, QStringLiteral("/access_rules.xml"));
}

void UtilityCalls::API_ebaytime()
{
    simple_call(QStringLiteral("GeteBayOfficialTime"), Site::Account, QStringLiteral("/ebaytime.xml"));
}

void UtilityCalls::API_getreturnURL()
{
    simple_call(QStringLiteral("GetReturnURL"), Site::Zero, QStringLiteral("/GetReturnURL.xml"));
}

void UtilityCalls::API_setreturnURL()
{
    const QString verb = QStringLiteral("SetReturnURL");
    guarded(verb, [&] {
        const ApiKeys keys = select_api_keys(ctx_);
        const QString accept = accept_page_url(ctx_.settings);
        const QString reject = reject_page_url(ctx_.settings);
        const AccountLogin login = api_.login();
        // CDATA keeps the addresses as written; the host comes from the settings, so it cannot close the section.
        const QString elements = site_element(QStringLiteral("0")) + QStringLiteral("<Action>update</Action>") +
                                 QStringLiteral("<AcceptURL>") + cdata_section(u' ' + accept + u' ') + QStringLiteral("</AcceptURL>") +
                                 QStringLiteral("<RejectURL>") + cdata_section(u' ' + reject + u' ') + QStringLiteral("</RejectURL>") +
                                 xml_element(u"RuName", runame(keys));
        api_.request_string = legacy_request(legacy_credentials(ctx_.api_menu.use_Auth, login), verb, elements);
        // The reply is filed under site 0, matching the site element in the request.
        return api_.send(keys, login, {verb, QStringLiteral("0"), QStringLiteral("/SetReturnURL.xml")});
    });
}

void UtilityCalls::get_ebaylogo()
{
    const QString verb = QStringLiteral("GetLogoURL");
    // Unlike the other calls this does not go through guarded, so eBay errors in the reply are not
    // shown, and only missing API keys produce a message.
    try {
        ui::BusyCursor busy;
        const AccountLogin login = api_.login();
        api_.request_string = legacy_request(legacy_credentials(ctx_.api_menu.use_Auth, login), verb,
                                             QStringLiteral("<Size>Small</Size>") + site_element(login.site));
        const ApiKeys keys = select_api_keys(ctx_);
        ctx_.status_bar.show_status(QStringLiteral("Verifying Auction Details and retrieving auction fees..... please wait"));
        const LegacyReply reply = api_.send(keys, login, {verb, login.site, QStringLiteral("/ebaylogo.xml"), false});
        // Each Logo element overwrites logo_url with the text of its second child node. The last
        // Logo with at least two children therefore wins, and one with fewer leaves logo_url
        // unchanged.
        for (const pugi::xpath_node& logo : reply.document->select_nodes("//Logo")) {
            int index = 0;
            for (pugi::xml_node child : logo.node().children())
                if (++index == 2)
                    logo_url = QString::fromUtf8(child.text().get());
        }
    } catch (const ApiKeysMissing& missing) {
        keys_missing_box(ctx_, missing);
    } catch (const NoTokenStored&) {
    } catch (const net::TransportError&) {
    } catch (const DiagnosticFileError&) {
    } catch (const db::DbError&) {
        // Whatever fails, the call ends without a message and logo_url keeps its value.
    }
}

}
