// The masking of secrets in the text bound for a diagnostic file (a reply
// as eBay sent it, a request): the credential elements are found by a scan
// that must mask exactly what the regular expression it replaced did.
#include "ebayapi/diagnostics.h"
#include "fuzz_support.h"

#include <QRegularExpression>

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QRegularExpression credentials(
        QStringLiteral("(<(RequestToken|RequestPassword|eBayAuthToken|Password)\\b[^>]*>)[^<]+(</\\2\\s*>)"));
    static const ebayapi::SecretMask mask = [] {
        ebayapi::SecretMask m;
        m.add(QStringLiteral("AgAA<tok>&en+/x=="));
        m.add(QStringLiteral("pa ss"));
        return m;
    }();
    const QString text = fuzz::text_of(data, size);
    QString expected = text;
    expected.replace(credentials, QStringLiteral("\\1****\\3"));
    // Every form of the two secrets, the longest first.
    for (const QString& secret : {QStringLiteral("AgAA%3Ctok%3E%26en%2B%2Fx%3D%3D"), QStringLiteral("AgAA&lt;tok&gt;&amp;en+/x=="),
                                  QStringLiteral("AgAA<tok>&en+/x=="), QStringLiteral("pa%20ss"), QStringLiteral("pa ss")})
        expected.replace(secret, QStringLiteral("****"));
    if (mask.apply(text) != expected)
        fuzz::fail("the mask differs from the regular expression's");
    return 0;
}
