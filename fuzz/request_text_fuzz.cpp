// The stored listing request's text: its verb read and changed, its
// duration read, and the credentials put in as it is sent.
#include "core/listing_duration.h"
#include "ebayapi/legacy_request.h"
#include "ebayapi/xml_text.h"
#include "fuzz_support.h"
#include "submit/request_text.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace gavelry;

namespace {

QString text_from(FuzzedDataProvider& in)
{
    return QString::fromStdString(in.ConsumeRandomLengthString(64));
}

// The characters at the start and at the end that two texts share.
qsizetype common_prefix(const QString& a, const QString& b)
{
    qsizetype n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}
qsizetype common_suffix(const QString& a, const QString& b, qsizetype limit)
{
    qsizetype n = 0;
    while (n < limit && n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool use_auth = in.ConsumeBool();
    const bool other_auth = in.ConsumeBool();
    const QString verb = text_from(in);
    ebayapi::AccountLogin login{text_from(in), text_from(in), text_from(in), QStringLiteral("0")};
    ebayapi::AccountLogin other{text_from(in), text_from(in), text_from(in), QStringLiteral("0")};
    const QString request = QString::fromStdString(in.ConsumeRemainingBytesAsString());

    // The verb is changed in place and nothing else is.
    const std::optional<QString> old_verb = submit::request_verb(request);
    const QString changed = submit::with_verb(request, verb);
    if (!old_verb) {
        if (changed != request)
            fuzz::fail("a request without a verb was changed");
    } else {
        const QString written = ebayapi::xml_escape(verb);
        if (submit::request_verb(changed) != written)
            fuzz::fail("the verb written is not the verb read back");
        if (changed.size() - request.size() != written.size() - old_verb->size())
            fuzz::fail("more than the verb changed in length");
        const qsizetype prefix = common_prefix(request, changed);
        const qsizetype suffix = common_suffix(request, changed, std::min(request.size(), changed.size()) - prefix);
        if (request.size() - prefix - suffix > old_verb->size())
            fuzz::fail("text outside the verb changed");
    }

    // The duration read is one the list offers, as the book keeps it.
    if (const auto duration = submit::request_duration(request); duration && core::read_listing_duration(*duration) != duration)
        fuzz::fail("a stored request's duration is none the list offers");

    // Credentials put in again replace those put in before.
    const QString sent = submit::with_credentials(request, use_auth, login);
    if (submit::with_credentials(submit::with_credentials(request, other_auth, other), use_auth, login) != sent)
        fuzz::fail("credentials put in twice differ from those put in once");
    // (A <request> inside a CDATA section is text and gets none.)
    if (sent.contains(QStringLiteral("<request>")) && !sent.contains(QStringLiteral("<![CDATA[")) &&
        !sent.contains(ebayapi::legacy_credentials(use_auth, login, QStringLiteral("\r\n"))))
        fuzz::fail("a request sent without its credentials");
    return 0;
}
