#include "ebayapi/diagnostics.h"
#include "support/killed_child.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The credential elements were masked by a regular expression, slow on a
// bulk run's every request; the scan that replaced it must mask exactly what
// the expression did. Texts built from the pieces that matter (names, tag
// ends, blanks, a word character after a name, text beyond ASCII) in every
// order a fixed seed gives.
TEST(SecretMask, CredentialElementsAreMaskedAsTheRegularExpressionDid)
{
    const QRegularExpression credentials(
        QStringLiteral("(<(RequestToken|RequestPassword|eBayAuthToken|Password)\\b[^>]*>)[^<]+(</\\2\\s*>)"));
    const auto expected = [&](QString text) { return text.replace(credentials, QStringLiteral("\\1****\\3")); };
    const SecretMask none;

    const QStringList named = {
        QStringLiteral("<RequestToken>tok</RequestToken>"),
        QStringLiteral("<RequestToken >tok</RequestToken \t\r\n>"),
        QStringLiteral("<RequestToken a=\"1\">tok\nen</RequestToken>"),
        QStringLiteral("<RequestTokens>tok</RequestTokens>"),
        QStringLiteral("<RequestToken_x>tok</RequestToken_x>"),
        QStringLiteral("<RequestTokené>tok</RequestTokené>"),
        QStringLiteral("<RequestToken>tok</RequestPassword>"),
        QStringLiteral("<RequestToken></RequestToken>"),
        QStringLiteral("<RequestToken>tok"),
        QStringLiteral("<RequestToken"),
        QStringLiteral("<Password>a</Password><eBayAuthToken>b</eBayAuthToken><RequestPassword>c</RequestPassword>"),
        QStringLiteral("<RequestToken><RequestToken>tok</RequestToken></RequestToken>"),
        QStringLiteral("<RequestToken>tok</RequestToken\u00a0>"),
        QStringLiteral("<RequestToken>tok</RequestToken\v\f>"),
        QStringLiteral("<RequestToken/>x</RequestToken>"),
    };
    for (const QString& text : named)
        EXPECT_EQ(none.apply(text), expected(text)) << text.toStdString();

    const QStringList pieces = {QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("</"), QStringLiteral("RequestToken"),
                                QStringLiteral("RequestPassword"), QStringLiteral("eBayAuthToken"), QStringLiteral("Password"),
                                QStringLiteral(" "), QStringLiteral("\r\n"), QStringLiteral("\t"), QStringLiteral("x"),
                                QStringLiteral("_"), QStringLiteral("9"), QStringLiteral("é"), QStringLiteral("a=\"b\""),
                                QStringLiteral("<RequestToken>"), QStringLiteral("</RequestToken>"), QStringLiteral("</Password >")};
    std::mt19937 random(52);
    std::uniform_int_distribution<qsizetype> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 14);
    for (int n = 0; n < 20000; ++n) {
        QString text;
        for (int i = length(random); i > 0; --i)
            text += pieces[piece(random)];
        ASSERT_EQ(none.apply(text), expected(text)) << text.toStdString();
    }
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

// The copy's name can be foreseen (the process and thread): a link or a file
// put there beforehand is never written through, and the reply lands only in
// the file of its name.
TEST(DiagnosticFile, ALinkOrFileAtTheCopysNameIsNeverWrittenThrough)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString path = dir.filePath("last_seller_import.xml");
    const QString copy = path + QStringLiteral(".~%1.%2").arg(::getpid()).arg(::gettid());
    const QString victim = elsewhere.filePath("notes.txt");
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "a file");
        {
            QFile v(victim);
            ASSERT_TRUE(v.open(QIODevice::WriteOnly | QIODevice::Truncate));
            v.write("the user's own notes");
        }
        QFile::remove(copy);
        if (link) {
            ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(copy).constData()), 0);
        } else {
            ASSERT_TRUE(QFile::copy(victim, copy));
            ASSERT_TRUE(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        }
        write_diagnostic_file(path, QStringLiteral("<GetSellerListResponse/>"), SecretMask{});

        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::ReadOnly));
        EXPECT_EQ(v.readAll(), QByteArray("the user's own notes"));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("<GetSellerListResponse/>\r\n"));
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
}

TEST(DiagnosticFile, AFolderThatCannotBeWrittenIsAnError)
{
    SecretMask mask;
    EXPECT_THROW(write_diagnostic_file(QStringLiteral("/nonexistent-folder/lastrequest.xml"), QStringLiteral("x"), mask),
                 DiagnosticFileError);
    DiagnosticFile kept(QStringLiteral("/nonexistent-folder/lastrequest.xml"));
    EXPECT_THROW(kept.write(QStringLiteral("x"), mask), DiagnosticFileError);
}

class KeptDiagnosticFile : public ::testing::Test {
protected:
    KeptDiagnosticFile() { mask.add(QStringLiteral("s3cret")); }

    QByteArray read(const QString& name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    mode_t mode(const QString& name) const
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(dir.filePath(name)).constData(), &st) == 0 ? st.st_mode : 0;
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); }
    // A request of a bulk row: its length changes from row to row.
    static QString request(int row)
    {
        return QStringLiteral("<request>\r\n<RequestToken>s3cret</RequestToken>\r\n<Title><![CDATA[%1]]></Title>\r\n</request>")
            .arg(QString(row % 3 == 1 ? 80 : 10 + row, QLatin1Char('a' + row)));
    }
    static QByteArray masked(int row)
    {
        return request(row).replace(QStringLiteral("s3cret"), QStringLiteral("****")).toUtf8() + "\r\n";
    }

    QTemporaryDir dir;
    QString path = dir.filePath("lastrequest.xml");
    SecretMask mask;
};

// Every write leaves the file holding exactly the last text, masked, for the
// user alone, replaced whole: a reader that opened it before still reads the
// text before to its end. When the writer goes, so does its copy.
TEST_F(KeptDiagnosticFile, EachWriteLeavesExactlyTheLastTextAndTheCopyGoesWithTheWriter)
{
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(300, 'o'));
        old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    {
        DiagnosticFile file(path);
        for (int row = 0; row < 7; ++row) {
            QFile reader(path);
            ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
            const QByteArray before = row == 0 ? QByteArray(300, 'o') : masked(row - 1);

            file.write(request(row), mask);

            EXPECT_EQ(read(QStringLiteral("lastrequest.xml")), masked(row)) << "row " << row;
            EXPECT_EQ(mode(QStringLiteral("lastrequest.xml")) & 07777, 0600u) << "row " << row;
            EXPECT_EQ(reader.readAll(), before) << "row " << row << ": the file was written over in place";
            for (const QString& name : files()) {
                if (name == QLatin1String("lastrequest.xml"))
                    continue;
                EXPECT_TRUE(name.startsWith(QLatin1String("lastrequest.xml.~"))) << name.toStdString();
                EXPECT_EQ(mode(name) & 07777, 0600u) << name.toStdString();
                EXPECT_FALSE(read(name).contains("s3cret")) << name.toStdString();
            }
            EXPECT_LE(files().size(), 2) << "row " << row;
        }
    }
    EXPECT_EQ(files(), QStringList{QStringLiteral("lastrequest.xml")});
    EXPECT_EQ(read(QStringLiteral("lastrequest.xml")), masked(6));
}

// The file or the copy removed or replaced by a link between two writes:
// the next write still leaves the text in a file of its own, and writes
// nothing through a link.
TEST_F(KeptDiagnosticFile, AFileOrCopyChangedBetweenWritesIsMadeAgainNeverWrittenThrough)
{
    const QString outside = dir.filePath("outside.txt");
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    const auto copy_name = [&] {
        for (const QString& name : files())
            if (name.startsWith(QLatin1String("lastrequest.xml.~")))
                return name;
        return QString();
    };
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"the file removed", [&] { QFile::remove(path); }},
        {"the copy removed", [&] { QFile::remove(dir.filePath(copy_name())); }},
        {"the copy a link", [&] {
             const QString copy = dir.filePath(copy_name());
             QFile::remove(copy);
             ASSERT_TRUE(QFile::link(outside, copy));
         }},
        {"the file a link", [&] {
             QFile::remove(path);
             ASSERT_TRUE(QFile::link(outside, path));
         }},
    };
    {
        DiagnosticFile file(path);
        int row = 0;
        for (const Change& change : changes) {
            file.write(request(row++), mask);
            file.write(request(row++), mask);
            ASSERT_FALSE(copy_name().isEmpty()) << change.name << ": two writes keep a copy";
            change.make();

            file.write(request(row), mask);

            EXPECT_EQ(read(QStringLiteral("lastrequest.xml")), masked(row)) << change.name;
            EXPECT_TRUE(S_ISREG(mode(QStringLiteral("lastrequest.xml")))) << change.name;
            EXPECT_EQ(mode(QStringLiteral("lastrequest.xml")) & 07777, 0600u) << change.name;
            EXPECT_EQ(read(QStringLiteral("outside.txt")), QByteArray("keep")) << change.name;
            ++row;
        }
    }
    EXPECT_EQ(files(), (QStringList{QStringLiteral("lastrequest.xml"), QStringLiteral("outside.txt")}));
}

// The file is never absent: each write puts the new text in its place in one
// step, so that a process killed at any moment leaves the old file or the
// new one, never neither. Seen from the folder: its name is never removed,
// whether by a one-off write or a kept file's, first or later, over a file an
// earlier run left or over none, or after the file was removed between two writes.
TEST_F(KeptDiagnosticFile, TheNameIsNeverRemovedWhileTheFileIsReplaced)
{
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the request of an earlier run");
    }
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_DELETE), 0);
    const QString reply = dir.filePath("verify_auction.xml");

    write_diagnostic_file(path, request(0), mask);
    write_diagnostic_file(reply, request(1), mask);
    write_diagnostic_file(reply, request(2), mask);
    {
        DiagnosticFile file(path);
        for (int row = 3; row < 7; ++row)
            file.write(request(row), mask);
        QFile::remove(path);
        file.write(request(7), mask);
        file.write(request(8), mask);
    }
    EXPECT_EQ(read(QStringLiteral("lastrequest.xml")), masked(8));
    EXPECT_EQ(read(QStringLiteral("verify_auction.xml")), masked(2));

    QStringList removed;
    alignas(inotify_event) char events[64 * 1024];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            const QString name = QFile::decodeName(event->len ? event->name : "");
            if (event->mask & IN_DELETE)
                removed << name;
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
    ::close(watch);
    EXPECT_EQ(removed.filter(QRegularExpression(QStringLiteral("^(lastrequest|verify_auction)\\.xml$"))).join(u' ').toStdString(),
              "lastrequest.xml")
        << "removed: " << removed.join(u' ').toStdString() << " (once only, by the test)";
}

// The child of the crash test below: the run's two files written twice each
// (a copy then stands beside each), killed before they go.
TEST(KilledDiagnosticFiles, CrashChildWritesTillKilled)
{
    if (gavelry::test::child_task().isEmpty())
        GTEST_SKIP() << "run by KeptDiagnosticFile.CopiesOfAKilledProcessGoAtTheNextWriteAndNoOneElsesDo";
    const QString folder = qEnvironmentVariable("GAVELRY_CRASH_FOLDER");
    SecretMask mask;
    DiagnosticFile request(folder + QStringLiteral("/lastrequest.xml"));
    DiagnosticFile reply(folder + QStringLiteral("/verify_auction.xml"));
    for (int row = 0; row < 2; ++row) {
        request.write(QStringLiteral("<request>%1</request>").arg(row), mask);
        reply.write(QStringLiteral("<reply>%1</reply>").arg(row), mask);
    }
    gavelry::test::tell_parent("written");
    std::this_thread::sleep_for(std::chrono::seconds(120));
}

// A process killed while it kept its files leaves their copies, named with
// its process id; the next writer of each file removes them, but never a
// running process's copy, a link, another file's copy or a name not the
// program's.
TEST_F(KeptDiagnosticFile, CopiesOfAKilledProcessGoAtTheNextWriteAndNoOneElsesDo)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("GAVELRY_CRASH_FOLDER"), dir.path());
    const gavelry::test::KilledChild child = gavelry::test::run_child_until(
        QStringLiteral("KilledDiagnosticFiles.CrashChildWritesTillKilled"), QStringLiteral("diagnostics"), env, "written");
    ASSERT_TRUE(child.killed) << child.output.toStdString();
    const QString dead = QString::number(child.pid);
    const QStringList left = files().filter(QStringLiteral(".~") + dead + u'.');
    ASSERT_EQ(left.size(), 2) << files().join(u' ').toStdString();

    const QString outside = dir.filePath("outside.txt");
    QFile(outside).open(QIODevice::WriteOnly);
    const QString running = QString::number(QCoreApplication::applicationPid());
    const QStringList stay = {
        "lastrequest.xml.~" + running + ".1",        // a process still running
        "lastrequest.xml.~" + dead + ".7",           // a link (made below)
        "last_seller_import.xml.~" + dead + ".8",    // a file not written here
        "lastrequest.xml.~" + dead,                  // names not the program's
        "lastrequest.xml.~0" + dead + ".9",
        "lastrequest.xml.~" + dead + ".9.bak",
    };
    for (const QString& name : stay) {
        if (name.endsWith(QLatin1String(".7")))
            ASSERT_TRUE(QFile::link(outside, dir.filePath(name)));
        else
            QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    }
    // Left by the dead process's one-off write (an import's reply file).
    const QString reply_copy = "sellereventsinput.log.~" + dead + u'.' + dead;
    QFile(dir.filePath(reply_copy)).open(QIODevice::WriteOnly);

    {
        DiagnosticFile sent(path);
        DiagnosticFile answer(dir.filePath("verify_auction.xml"));
        sent.write(request(1), mask);
        answer.write(request(2), mask);
    }
    write_diagnostic_file(dir.filePath("sellereventsinput.log"), request(3), mask);

    QStringList want = stay + QStringList{"lastrequest.xml", "outside.txt", "sellereventsinput.log", "verify_auction.xml"};
    want.sort();
    EXPECT_EQ(files().join(u' ').toStdString(), want.join(u' ').toStdString());
    EXPECT_TRUE(QFileInfo(outside).exists());
}

}
