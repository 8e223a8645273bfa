/*
 * Serves the fake eBay's browser sign-in pages from the shared State: signin_page sorts a request
 * by path into the accept page, the reject page, the sign-in form or nothing. A GET of a sign-in
 * path shows the form after checking the RuName, and a POST checks the user id and password
 * against State::passwords. A good POST ends in a 303 redirect to the accept page. Its address
 * carries the token from token_for, which may add a new token to both signin_tokens and tokens.
 */
#include "support/fake_ebay/fake_ebay_signin.h"

#include "support/fake_ebay/fake_ebay_server.h"

#include <cstdio>

namespace gavelry::fake_ebay {

namespace {

// Gives an empty string when the name is absent, so a missing field and an empty one look the same
// to every check below.
std::string first(const std::multimap<std::string, std::string>& values, const std::string& name)
{
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

// Every byte but the unreserved ones escaped, so "+" and "/" of a token survive.
std::string url_encoded(const std::string& text)
{
    std::string out;
    for (const unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
            c == '~') {
            out += char(c);
        } else {
            char escaped[4];
            // The buffer holds "%", two hex digits and the terminating NUL; for example '+' (0x2B)
            // becomes "%2B" and a space becomes "%20".
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

std::string page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + xml_escape(title) + "</title></head><body>" + body +
           "</body></html>";
}

// The hidden runame and ruparams fields carry the GET's values into the POST, where signin_page
// checks the RuName again. An empty complaint leaves out the errmsg paragraph.
PageReply signin_form(const std::string& action, const std::string& runame, const std::string& ruparams,
                      const std::string& complaint)
{
    std::string body = "<h1>Sign in to eBay</h1>";
    if (!complaint.empty())
        body += "<p id=\"errmsg\">" + xml_escape(complaint) + "</p>";
    body += "<form id=\"SignInForm\" method=\"post\" action=\"" + xml_escape(action) + "\">"
            "<input type=\"hidden\" name=\"runame\" value=\"" + xml_escape(runame) + "\">"
            "<input type=\"hidden\" name=\"ruparams\" value=\"" + xml_escape(ruparams) + "\">"
            "<p><label>User ID <input type=\"text\" id=\"userid\" name=\"userid\"></label></p>"
            "<p><label>Password <input type=\"password\" id=\"pass\" name=\"pass\"></label></p>"
            "<p><input type=\"submit\" id=\"sgnBt\" value=\"Sign in\"></p></form>";
    return {200, page("Sign in", body), {}};
}

// The token eBay hands this user: the scenario's, else a new one the API accepts from now on.
std::string token_for(const std::string& user, State& state)
{
    if (const auto it = state.signin_tokens.find(user); it != state.signin_tokens.end())
        return it->second;
    // The number is the map's size plus one: with two users already in signin_tokens, user "bob"
    // gets "AgAAAA**signin-bob-3**".
    const std::string token = "AgAAAA**signin-" + user + "-" + std::to_string(state.signin_tokens.size() + 1) + "**";
    state.signin_tokens[user] = token;
    // Adding it to tokens is what lets later API calls with this token succeed.
    state.tokens.insert(token);
    return token;
}

}

std::optional<PageReply> signin_page(const PageRequest& request, State& state)
{
    if (request.path == signin_path::accept)
        return PageReply{200, page("Accept", "<h1>Thank you</h1><p>Gavelry can now use your eBay account.</p>"), {}};
    if (request.path == signin_path::reject)
        return PageReply{200, page("Reject", "<h1>Not signed in</h1><p>Gavelry may not use your eBay account.</p>"), {}};
    // Any other path gets nullopt, so the caller can answer the request some other way.
    if (request.path != signin_path::production && request.path != signin_path::sandbox)
        return std::nullopt;

    // A POST reads the form's fields and a GET reads the query string.
    const auto& fields = request.method == "POST" ? request.form : request.query;
    const std::string runame = first(fields, "runame");
    const std::string ruparams = first(fields, "ruparams");
    // An empty state.runame accepts any RuName that is not empty.
    if (runame.empty() || (!state.runame.empty() && runame != state.runame))
        return PageReply{400, page("Sign in", "<h1>This application is not registered</h1><p>RuName \"" + xml_escape(runame) +
                                                  "\" is unknown.</p>"),
                         {}};
    if (request.method != "POST")
        return signin_form(request.path, runame, ruparams, {});

    const std::string user = first(request.form, "userid");
    const auto known = state.passwords.find(user);
    // An empty or unknown user id or a wrong password shows the form again with status 200 and the
    // complaint above it.
    if (user.empty() || known == state.passwords.end() || known->second != first(request.form, "pass"))
        return signin_form(request.path, runame, ruparams, "Your user ID or password is incorrect.");

    std::string expiry = state.token_expiry;
    // The expiry goes into the query unescaped, so its space becomes the form-encoded '+':
    // "2027-06-10 12:00:00" becomes "2027-06-10+12:00:00".
    for (char& c : expiry)
        if (c == ' ')
            c = '+';
    // The Host header of the request makes the redirect point back at this server.
    const std::string accept = "http://" + request.host + signin_path::accept + "?ebaytkn=" + url_encoded(token_for(user, state)) +
                               "&tknexp=" + expiry + "&username=" + url_encoded(user);
    return PageReply{303, page("Signed in", "<p>Signed in.</p>"), accept};
}

}
