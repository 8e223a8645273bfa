/*
 * Pulls eBay error elements out of parsed pugixml replies and turns them, or transport failures,
 * into message boxes and AppContext flags. An error is an ErrorElement, a list of name and text
 * parts. first_error_element reads the first Error element anywhere in the document;
 * first_trading_error reads the first non-warning Errors child of the root. ebay_message and
 * ebay_refusal_box read those parts by name, and ebay_error_msgbox also sets the sign-in request
 * that opens the browser page. no_answer_text words a call that got no eBay reply, adding a
 * caution where the request may have taken effect.
 */
#include "ebayapi/ebay_errors.h"

#include "core/app_context.h"
#include "platform/cause/cause_words.h"

namespace gavelry::ebayapi {

namespace {

bool is_text(pugi::xml_node node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Gathers the text below a node; pugixml's traversal is a loop, not a
// recursion, so a hostile reply's depth cannot exhaust the stack.
class TextGatherer final : public pugi::xml_tree_walker {
public:
    QString text;

    bool for_each(pugi::xml_node& node) override
    {
        if (is_text(node))
            text += QString::fromUtf8(node.value());
        return true;
    }
};

// The text of a node and everything below it, as a DOM's "text" gives it.
QString all_text(pugi::xml_node node)
{
    // A text node has no descendants for traverse to visit, so its own value is returned directly.
    if (is_text(node))
        return QString::fromUtf8(node.value());
    TextGatherer gatherer;
    node.traverse(gatherer);
    return gatherer.text;
}

QString name_of(pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_element: return QString::fromUtf8(node.name());
    case pugi::node_pcdata: return QStringLiteral("#text");
    case pugi::node_cdata: return QStringLiteral("#cdata-section");
    case pugi::node_comment: return QStringLiteral("#comment");
    default: return QStringLiteral("#other");
    }
}

}

std::optional<ErrorElement> first_error_element(const pugi::xml_document& reply)
{
    // find_node searches the whole tree depth first, so an Error nested at any level matches, not
    // only one under the root.
    const pugi::xml_node error = reply.find_node([](pugi::xml_node n) {
        return n.type() == pugi::node_element && std::string_view(n.name()) == "Error";
    });
    if (!error)
        return std::nullopt;
    ErrorElement parts;
    // Each child becomes a part, with non-element children under names such as "#text" or
    // "#comment"; ebay_error_msgbox counts such parts as unknown names.
    for (pugi::xml_node child : error.children())
        parts.push_back({name_of(child), all_text(child)});
    return parts;
}

std::optional<ErrorElement> first_trading_error(const pugi::xml_document& reply)
{
    // Only direct children of the root named Errors are read. Those whose SeverityCode is exactly
    // "Warning" are skipped, so a reply carrying only warnings gives nullopt.
    for (pugi::xml_node errors : reply.document_element().children("Errors")) {
        if (std::string_view(errors.child_value("SeverityCode")) == "Warning")
            continue;
        return ErrorElement{{QStringLiteral("Code"), all_text(errors.child("ErrorCode"))},
                            {QStringLiteral("ShortMessage"), all_text(errors.child("ShortMessage"))},
                            {QStringLiteral("LongMessage"), all_text(errors.child("LongMessage"))}};
    }
    return std::nullopt;
}

QString ebay_message(const ErrorElement& error)
{
    QString short_message;
    // A non-empty LongMessage wins at once; otherwise the last ShortMessage seen is used. For
    // example, {ShortMessage "A", LongMessage ""} gives "A".
    for (const ErrorPart& part : error) {
        if (part.name == QLatin1String("LongMessage") && !part.text.isEmpty())
            return part.text;
        if (part.name == QLatin1String("ShortMessage"))
            short_message = part.text;
    }
    return short_message;
}

void ebay_refusal_box(core::Prompter& prompter, const ErrorElement& error)
{
    QString code;
    // The last Code part wins, trimmed, so " 123 " titles the box "Error 123".
    for (const ErrorPart& part : error)
        if (part.name == QLatin1String("Code"))
            code = part.text.trimmed();
    prompter.critical(cause::under(QStringLiteral("eBay refused the call."), ebay_message(error)),
                      code.isEmpty() ? QStringLiteral("eBay Call Failed") : QStringLiteral("Error ") + code);
}

void ebay_error_msgbox(core::AppContext& ctx, const ErrorElement& error, ErrorBoxForm form)
{
    if (form == ErrorBoxForm::Import)
        ctx.ebay_error_flag = true;
    ctx.status_bar.show_status({});

    bool missing_login = false;
    // Any part other than Code, ShortMessage or LongMessage, as well as the listed codes, sets the
    // sign-in request. Nothing here clears the flag, so a request set earlier still opens the
    // page.
    for (const ErrorPart& part : error) {
        if (part.name == QLatin1String("Code")) {
            if (part.text == QLatin1String("930") || part.text == QLatin1String("35") || part.text == QLatin1String("931"))
                ctx.signin_page_request = true;
        } else if (part.name == QLatin1String("ShortMessage")) {
            missing_login = part.text == QLatin1String("No Password and no token.");
        } else if (part.name != QLatin1String("LongMessage")) {
            ctx.signin_page_request = true;
        }
    }

    // The login box replaces the refusal only for imports whose ShortMessage is exactly that text;
    // every other error shows eBay's message.
    if (form == ErrorBoxForm::Import && missing_login)
        login_msgbox(ctx.prompter);
    else
        ebay_refusal_box(ctx.prompter, error);

    if (ctx.signin_page_request && ctx.show_browser_page)
        ctx.show_browser_page();
}

NoTokenStored::NoTokenStored() : std::runtime_error("This account has no eBay sign-in stored.") {}

bool nothing_sent(net::TransportFailure kind)
{
    return kind == net::TransportFailure::Unreachable || kind == net::TransportFailure::NotAllowed ||
           kind == net::TransportFailure::Tls;
}

QString server_answered_text()
{
    return QStringLiteral("A server answered, but not with eBay's reply.");
}

QString ebay_may_have_done_it()
{
    return QStringLiteral("The request may have reached eBay, and eBay may have done it: look on eBay before trying again.");
}

QString no_answer_text(net::TransportFailure kind, const QString& cause, bool sends)
{
    // Sorts the failure by how far the call got. Unreachable, NotAllowed and Tls sent nothing,
    // HttpStatus, NotXml and Truncated got some server's answer, and Dropped and TimedOut lost the
    // answer.
    const bool answered = kind == net::TransportFailure::HttpStatus || kind == net::TransportFailure::NotXml ||
                          kind == net::TransportFailure::Truncated;
    const bool lost = kind == net::TransportFailure::Dropped || kind == net::TransportFailure::TimedOut;
    // Any other failure (a reply that contradicts itself, the network library
    // failing) is its cause alone.
    const QString what = nothing_sent(kind) ? QStringLiteral("The call did not reach eBay: nothing was sent.")
                         : answered         ? server_answered_text()
                         : lost             ? QStringLiteral("No answer came from eBay.")
                                            : QString();
    QString text = cause::under(what, cause);
    // The caution is added only for calls that change something on eBay and only when bytes may
    // have gone out. An HttpStatus failure on such a call gets it; an Unreachable one does not.
    if (sends && !nothing_sent(kind))
        text += QLatin1Char('\n') + ebay_may_have_done_it();
    return text;
}

void no_answer_box(core::Prompter& prompter, net::TransportFailure kind, const QString& cause, bool sends)
{
    prompter.critical(no_answer_text(kind, cause, sends), QStringLiteral("eBay Call Failed"));
}

void login_msgbox(core::Prompter& prompter)
{
    prompter.info(QStringLiteral("You need to login when using Gavelry for the first time\n"
                                 "or when you've changed your eBay userid/password"),
                  QStringLiteral("Login Required"));
}

void ask_for_signin(core::AppContext& ctx)
{
    ctx.status_bar.show_status({});
    login_msgbox(ctx.prompter);
    ctx.signin_page_request = true;
    if (ctx.show_browser_page)
        ctx.show_browser_page();
}

}
