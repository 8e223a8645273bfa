#include "ebayapi/diagnostics.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace gavelry::ebayapi;

namespace {

struct MaskCase {
    const char* name;
    QString text;
    QString masked;
};

TEST(SecretMask, SecretsNeverReachAFile)
{
    SecretMask mask;
    mask.add(QStringLiteral("AgAA<tok>&en+/x=="));
    mask.add(QStringLiteral("pa ss"));
    mask.add(QStringLiteral("CERT-123"));
    mask.add(QString());  // an empty secret masks nothing

    const std::vector<MaskCase> cases = {
        {"escaped token in its element", "<RequestToken>AgAA&lt;tok&gt;&amp;en+/x==</RequestToken>",
         "<RequestToken>****</RequestToken>"},
        {"token as written", "token=AgAA<tok>&en+/x== end", "token=**** end"},
        {"percent-encoded token", "ebaytkn=AgAA%3Ctok%3E%26en%2B%2Fx%3D%3D&tknexp=1", "ebaytkn=****&tknexp=1"},
        {"password element", "<RequestUserId>alice</RequestUserId><RequestPassword>pa ss</RequestPassword>",
         "<RequestUserId>alice</RequestUserId><RequestPassword>****</RequestPassword>"},
        {"Trading token element, any content",
         "<RequesterCredentials><eBayAuthToken>other-token</eBayAuthToken></RequesterCredentials>",
         "<RequesterCredentials><eBayAuthToken>****</eBayAuthToken></RequesterCredentials>"},
        {"certificate in a header line", "X-EBAY-API-SESSION-CERTIFICATE: dev;app;CERT-123",
         "X-EBAY-API-SESSION-CERTIFICATE: dev;app;****"},
        {"empty token element stays empty", "<RequestToken></RequestToken>", "<RequestToken></RequestToken>"},
        {"plain text untouched", "<Verb>GetAPIAccessRules</Verb>", "<Verb>GetAPIAccessRules</Verb>"},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(mask.apply(c.text), c.masked) << c.name;
}

TEST(DiagnosticFile, ReplacesTheFileWithTheMaskedTextAndALineEndForTheUserAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lastrequest.xml");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older and much longer request that must not survive");
        old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    SecretMask mask;
    mask.add(QStringLiteral("s3cret"));
    write_diagnostic_file(path, QStringLiteral("<RequestToken>s3cret</RequestToken>"), mask);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<RequestToken>****</RequestToken>\r\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // No copy is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lastrequest.xml")});
}

TEST(DiagnosticFile, AFolderThatCannotBeWrittenIsAnError)
{
    SecretMask mask;
    EXPECT_THROW(write_diagnostic_file(QStringLiteral("/nonexistent-folder/lastrequest.xml"), QStringLiteral("x"), mask),
                 DiagnosticFileError);
}

}
