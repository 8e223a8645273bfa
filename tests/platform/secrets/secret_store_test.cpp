/*
 * Tests the secret stores. FileSecretStore keeps values by key in a file created with mode 0600
 * inside a folder with mode 0700, and it refuses to read or write over a damaged file, with errors
 * that name the file but never the secret being written. With the session bus and display
 * variables removed, the keyring store reports that it does not answer and the automatic store
 * falls back to the file. The backend choice is read from GAVELRY_SECRET_STORE.
 */
#include "platform/secrets/file_secret_store.h"
#include "platform/secrets/keychain_secret_store.h"
#include "platform/secrets/secret_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using namespace gavelry::secrets;

namespace {

// Only the permission bits are kept, without the file type. If stat fails, the failure is recorded
// and the zeroed struct gives 0.
mode_t mode_of(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0) << path.toStdString();
    return st.st_mode & 0777;
}

class FileSecretStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The two folders above the file do not exist yet, so the store must create them; the test
    // checks the mode of the one holding the file.
    QString path() const { return dir.path() + QStringLiteral("/config/gavelry/secrets"); }
};

TEST_F(FileSecretStoreTest, KeepsValuesAcrossInstancesInAPrivateFile)
{
    {
        FileSecretStore store(path());
        // Quotes, an apostrophe, asterisks and non-ASCII letters must survive a write and a read
        // by a fresh instance.
        store.write(QStringLiteral("alice/ebay_token"), QStringLiteral("AgAAAA**token'\"value"));
        store.write(QStringLiteral("bob/mail_password"), QStringLiteral("pässwörd"));
    }
    FileSecretStore again(path());
    EXPECT_EQ(again.read(QStringLiteral("alice/ebay_token")), QStringLiteral("AgAAAA**token'\"value"));
    EXPECT_EQ(again.read(QStringLiteral("bob/mail_password")), QStringLiteral("pässwörd"));
    EXPECT_EQ(again.read(QStringLiteral("carol/ebay_token")), std::nullopt);
    EXPECT_EQ(mode_of(path()), 0600u);
    // The path of the file's QFileInfo is its folder, which the store created.
    EXPECT_EQ(mode_of(QFileInfo(path()).path()), 0700u);
}

TEST_F(FileSecretStoreTest, RemoveTakesOneKeyAndAnAbsentKeyIsNoFailure)
{
    FileSecretStore store(path());
    // Removing a key that was never written must not throw.
    EXPECT_NO_THROW(store.remove(QStringLiteral("nothing/here")));
    store.write(QStringLiteral("a"), QStringLiteral("1"));
    store.write(QStringLiteral("b"), QStringLiteral("2"));
    store.remove(QStringLiteral("a"));
    EXPECT_EQ(store.read(QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(store.read(QStringLiteral("b")), QStringLiteral("2"));
    // Rewriting the file after a removal must keep its private mode.
    EXPECT_EQ(mode_of(path()), 0600u);
}

TEST_F(FileSecretStoreTest, ADamagedFileIsReportedAndLeftAlone)
{
    FileSecretStore store(path());
    store.write(QStringLiteral("a"), QStringLiteral("1"));
    {
        QFile f(path());
        // The file is overwritten behind the store's back with text it cannot parse.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{ not json");
    }
    EXPECT_THROW(store.read(QStringLiteral("a")), SecretStoreError);
    try {
        // A write that replaced the damaged file would drop whatever else the file held. Instead
        // it must throw, naming the path and not the value being written.
        store.write(QStringLiteral("b"), QStringLiteral("secret-b"));
        FAIL() << "a write over a damaged file went through";
    } catch (const SecretStoreError& e) {
        EXPECT_NE(std::string(e.what()).find(path().toStdString()), std::string::npos);
        EXPECT_EQ(std::string(e.what()).find("secret-b"), std::string::npos);
    }
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("{ not json"));
}

// A damaged secret file in the home is named as the user guide names it,
// in the program's words.
TEST(FileSecretStoreInHome, ADamagedFileIsNamedAsTheGuideNamesIt)
{
    // The real home folder is used so that the message can name the file as
    // ~/.config/gavelry/secrets; the file is removed at the end.
    const QString path = QDir::homePath() + QStringLiteral("/.config/gavelry/secrets");
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\"token:harrogate_finds\": \"AgAAAA");
    }
    FileSecretStore store(path);
    try {
        store.read(QStringLiteral("token:harrogate_finds"));
        FAIL() << "a damaged file was read";
    } catch (const SecretStoreError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("The file that holds the account secrets, "
                                                              "~/.config/gavelry/secrets, is damaged; move it away "
                                                              "to start afresh."));
    }
    QFile::remove(path);
}

TEST_F(FileSecretStoreTest, AnUnwritableFolderIsAStoreError)
{
    // A plain file at blocked makes it impossible to create the folder the store needs there.
    const QString blocked = dir.path() + QStringLiteral("/blocked");
    {
        QFile f(blocked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A plain file where the folder should be.
    FileSecretStore store(blocked + QStringLiteral("/secrets"));
    EXPECT_THROW(store.write(QStringLiteral("a"), QStringLiteral("1")), SecretStoreError);
}

// Without a session bus (a headless start) the keyring fails fast and the
// automatic store keeps its entries in the file.
class HeadlessTest : public FileSecretStoreTest {
protected:
    void SetUp() override
    {
        // Without these variables no session bus or display can be reached.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
};

TEST_F(HeadlessTest, KeyringReportsThatItDoesNotAnswer)
{
    KeychainSecretStore keyring(keyring_service(), 5000);
    // The keyring must report that it does not answer, and a write to it must throw instead of
    // hanging.
    EXPECT_FALSE(keyring.answers());
    EXPECT_THROW(keyring.write(QStringLiteral("k"), QStringLiteral("v")), SecretStoreError);
}

TEST_F(HeadlessTest, AutomaticStoreFallsBackToThePrivateFile)
{
    auto store = open_secret_store(SecretBackend::Automatic, path());
    store->write(QStringLiteral("alice/ebay_token"), QStringLiteral("tok"));
    EXPECT_EQ(store->read(QStringLiteral("alice/ebay_token")), QStringLiteral("tok"));
    // description names the backend actually in use, here the file.
    EXPECT_EQ(store->description(), QStringLiteral("the file ") + path());
    // A separate FileSecretStore on the same path sees the value, so it is in the file and not
    // only in memory.
    EXPECT_EQ(FileSecretStore(path()).read(QStringLiteral("alice/ebay_token")), QStringLiteral("tok"));
    store->remove(QStringLiteral("alice/ebay_token"));
    EXPECT_EQ(FileSecretStore(path()).read(QStringLiteral("alice/ebay_token")), std::nullopt);
}

TEST(SecretBackendChoice, ReadFromTheEnvironment)
{
    const struct {
        const char* value;
        SecretBackend expected;
    } cases[] = {{"file", SecretBackend::File}, {"KEYRING", SecretBackend::Keyring}, {"", SecretBackend::Automatic}, {"other", SecretBackend::Automatic}};
    for (const auto& c : cases) {
        setenv("GAVELRY_SECRET_STORE", c.value, 1);
        EXPECT_EQ(backend_from_environment(), c.expected) << c.value;
    }
    // The variable is removed so that later tests see no choice.
    unsetenv("GAVELRY_SECRET_STORE");
}

}
