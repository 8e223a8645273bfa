#include "submit/request_text.h"

#include "core/listing_duration.h"
#include "ebayapi/legacy_request.h"
#include "ebayapi/xml_text.h"

#include <pugixml.hpp>

namespace gavelry::submit {

namespace {

const QString cdata_open = QStringLiteral("<![CDATA[");
const QString cdata_close = QStringLiteral("]]>");
const QString crlf = QStringLiteral("\r\n");

// Where an element stands in the text: from its opening tag to the end of
// its closing tag, with its content between.
struct ElementSpan {
    qsizetype start = -1;
    qsizetype content_start = -1;
    qsizetype content_end = -1;
    qsizetype end = -1;
};

// The first `needle` at or after `from` that is markup: text inside a CDATA
// section is passed over, so a description holding "<Verb>" is never taken
// for the verb. -1 when there is none (or a section never ends).
qsizetype find_markup(const QString& text, const QString& needle, qsizetype from)
{
    qsizetype at = from;
    for (;;) {
        const qsizetype found = text.indexOf(needle, at);
        const qsizetype section = text.indexOf(cdata_open, at);
        if (found < 0)
            return -1;
        if (section < 0 || section >= found)
            return found;
        const qsizetype section_end = text.indexOf(cdata_close, section + cdata_open.size());
        if (section_end < 0)
            return -1;
        at = section_end + cdata_close.size();
    }
}

// The first element `name` at or after `from`, its tags both markup.
std::optional<ElementSpan> find_element(const QString& text, QStringView name, qsizetype from = 0)
{
    const QString open = QLatin1Char('<') + name.toString() + QLatin1Char('>');
    const QString close = QStringLiteral("</") + name.toString() + QLatin1Char('>');
    const qsizetype tag = find_markup(text, open, from);
    if (tag < 0)
        return std::nullopt;
    const qsizetype content = tag + open.size();
    const qsizetype closing = find_markup(text, close, content);
    if (closing < 0)
        return std::nullopt;
    return ElementSpan{tag, content, closing, closing + close.size()};
}

}

std::optional<QString> request_verb(const QString& request)
{
    return request_element(request, u"Verb");
}

std::optional<QString> request_element(const QString& request, QStringView name)
{
    const auto found = find_element(request, name);
    if (!found)
        return std::nullopt;
    return request.mid(found->content_start, found->content_end - found->content_start);
}

std::optional<QString> request_element_text(const QString& request, QStringView name)
{
    const auto content = request_element(request, name);
    if (!content)
        return std::nullopt;
    pugi::xml_document doc;
    const QByteArray wrapped = QByteArrayLiteral("<v>") + content->toUtf8() + QByteArrayLiteral("</v>");
    if (!doc.load_buffer(wrapped.constData(), std::size_t(wrapped.size()), pugi::parse_default | pugi::parse_cdata, pugi::encoding_utf8))
        return content;
    QString text;
    for (const pugi::xml_node part : doc.child("v").children())
        if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata)
            text += QString::fromUtf8(part.value());
    return text;
}

std::optional<QString> request_duration(const QString& request)
{
    const auto duration = request_element(request, u"Duration");
    if (!duration)
        return std::nullopt;
    return core::read_listing_duration(*duration);
}

QString with_verb(const QString& request, const QString& verb)
{
    const auto found = find_element(request, u"Verb");
    if (!found)
        return request;
    QString out = request;
    out.replace(found->content_start, found->content_end - found->content_start, ebayapi::xml_escape(verb));
    return out;
}

QString description_footer_note()
{
    return QStringLiteral("<!--Description footer added-->");
}

bool notes_description_footer(const QString& request)
{
    return find_markup(request, description_footer_note(), 0) >= 0;
}

QString with_credentials(const QString& request, bool use_auth, const ebayapi::AccountLogin& login)
{
    QString out = request;
    // Taking one credential out may join what was either side of it into
    // another, of any of the three names: until a round takes none, so that
    // credentials put in twice are the same as put in once. A request the
    // program stored holds none: one look finds no tag to start with.
    for (bool removed = out.contains(u"<Request"); removed;) {
        removed = false;
        for (const QStringView name : {u"RequestToken", u"RequestUserId", u"RequestPassword"}) {
            qsizetype from = 0;
            while (const auto found = find_element(out, name, from)) {
                // A credential is plain text: a stray tag whose closing comes only
                // after other markup is no credential line, and taking it out would
                // take that markup (the <request> tag, say) with it.
                if (QStringView(out).sliced(found->content_start, found->content_end - found->content_start).contains(u'<')) {
                    from = found->content_start;
                    continue;
                }
                qsizetype end = found->end;
                if (out.mid(end, crlf.size()) == crlf)
                    end += crlf.size();
                out.remove(found->start, end - found->start);
                removed = true;
                from = 0;
            }
        }
    }
    const QString opening = QStringLiteral("<request>");
    qsizetype at = find_markup(out, opening, 0);
    if (at < 0)
        return out;
    at += opening.size();
    if (out.mid(at, crlf.size()) == crlf)
        at += crlf.size();
    out.insert(at, ebayapi::legacy_credentials(use_auth, login, crlf));
    return out;
}

}
