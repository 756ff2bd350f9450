// UserStoreTest.cpp: the local users file: the default user, logons, hashed and legacy passwords,
// users and their attributes.
#include "DMLite.h"
#include "Fixtures/WorkDir.h"
#include "PasswordHash.h"
#include "System/MsgLogger.h"
#include "ZtTesting/LogCapture.h"

#include <QRegularExpression>

#include <sys/stat.h>

namespace {

// Known to both the configuration below and the logons, so a test can look for exactly these bytes
// in the users file and in the logs.
const char kPassword[] = "Sesame-4711";
const QByteArray kSettings = QByteArray("<Config><DMLite><defaultUserPassword>") + kPassword +
                             "</defaultUserPassword></DMLite></Config>";

// The file with every hash replaced by "HASH", so that whole texts compare.
QString Masked(const QByteArray& text) {
  // The iteration count is written out and not matched as a number, so a hash made with another
  // count stays unmasked and the comparison of whole texts fails. Salt and hash vary from run to
  // run and only have to be non-empty Base64 text.
  static const QRegularExpression kHash(
      QStringLiteral("\\$pbkdf2-sha256\\$100000\\$[A-Za-z0-9+/=]+\\$[A-Za-z0-9+/=]+"));
  return QString::fromUtf8(text).replace(kHash, QStringLiteral("HASH"));
}

// Each case runs the store against files under relative paths: it writes a configuration or a
// users file, calls LoadUsers and then checks three things, namely the return values, the text on
// disk and what was logged. LoadUsers comes after the files because it is what reads them.
class UserStoreTest : public WorkDirTest {
 protected:
  // Neither the logger's ring nor the captured syslog holds the password's bytes.
  void ExpectNotLogged(const char* secret) {
    for (const QString& line : CMsgLogger::Instance()->Ring())
      EXPECT_FALSE(line.contains(QLatin1String(secret)));
    for (const auto& line : m_log.Lines()) EXPECT_EQ(line.second.find(secret), std::string::npos);
  }
  // Declared before m_lite, so it is built first and destroyed last: output of the store's
  // constructor and destructor falls within the capture too.
  zttest::LogCapture m_log;
  CDMLite m_lite;
};

TEST_F(UserStoreTest, AFirstStartWritesTheDefaultUserWithTheInstallationsPasswordHashed) {
  Write("Private/Config.xml", kSettings);
  // Leaves Packages with a file in it but no Users.xml, which is the state of a first start.
  Write("Packages/.keep", "");
  m_lite.LoadUsers();
  ASSERT_TRUE(m_lite.UsersLoaded());
  const QByteArray file = Read(QStringLiteral("Packages/Users.xml"));
  // The first file is one line without white space. Once a user is created the store writes it
  // indented, as the creation test below expects.
  EXPECT_EQ(Masked(file),
            QStringLiteral("<DMLite><Users><User><name>Varno</name><UID>1</UID><password>HASH</password>"
                           "<language>en</language></User></Users></DMLite>"));
  struct stat info {};
  // An assertion, because the mode check below would otherwise read the zeroed structure.
  ASSERT_EQ(stat("Packages/Users.xml", &info), 0);
  // The mask drops the file type bits from st_mode. What is left must be read and write for the
  // owner alone, whatever the umask of the test run.
  EXPECT_EQ(info.st_mode & 0777U, 0600U);
  // A marker no logon would give: the two refused logons below must leave the output as it is.
  QString uid = QStringLiteral("untouched");
  // The entry differs from the password only in the case of its first letter; the next line does
  // the same with the user name. Both comparisons are case-sensitive.
  EXPECT_FALSE(m_lite.LogonUser(QStringLiteral("Varno"), QStringLiteral("sesame-4711"), &uid));
  EXPECT_FALSE(m_lite.LogonUser(QStringLiteral("varno"), QLatin1String(kPassword), &uid));
  EXPECT_EQ(uid, QStringLiteral("untouched"));
  EXPECT_TRUE(m_lite.LogonUser(QStringLiteral("Varno"), QLatin1String(kPassword), &uid));
  EXPECT_EQ(uid, QStringLiteral("1"));
  EXPECT_FALSE(file.contains(kPassword));
  // The legacy coding can be reversed, so finding it in the file would give the password away as
  // much as the clear text would.
  EXPECT_FALSE(file.contains(PasswordHash::LegacyEncode(QLatin1String(kPassword)).toLatin1()));
  ExpectNotLogged(kPassword);
}

TEST_F(UserStoreTest, WithoutThePasswordSettingNoDefaultUserIsWrittenAndAnUnreadableFileIsKept) {
  // Three elements are opened and none is closed, so the text is not well-formed XML. No
  // configuration is written either, which leaves no password for a default user.
  Write("Packages/Users.xml", "<DMLite><Users><User>");
  m_lite.LoadUsers();
  ASSERT_TRUE(m_lite.UsersLoaded());
  // The store still counts as loaded, with an empty list written in place of the broken text.
  EXPECT_EQ(Read(QStringLiteral("Packages/Users.xml")), QByteArray("<DMLite><Users></Users></DMLite>"));
  // The end of the copy's name is matched by a wildcard because it varies. Exactly one copy is
  // required before copies[0] is read, and it must hold the broken text byte for byte.
  const QStringList copies =
      QDir(QStringLiteral("Packages")).entryList({QStringLiteral("Users.xml.damaged-*")});
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(Read(QStringLiteral("Packages/") + copies[0]), QByteArray("<DMLite><Users><User>"));
  EXPECT_TRUE(
      CMsgLogger::Instance()->Ring().join(QLatin1Char('\n')).contains(QStringLiteral("no default user")));
  QString uid;
  // With no password configured, the default name must not turn into an account that a null
  // password opens.
  EXPECT_FALSE(m_lite.LogonUser(QStringLiteral("Varno"), QString(), &uid));
}

// A legacy record is matched by encoding the entered text and comparing it with the stored text. A
// match replaces the record by a hash, in the file as well, and the reload at the end shows that
// the hash alone is enough for the next logon.
TEST_F(UserStoreTest, ALegacyPasswordLogsOnOnceAndIsThenReplacedByItsHash) {
  // "abc" is three bytes: the framework's encoder adds one more "=" ("YWJj="). Two users share a
  // name; only the first is ever tried.
  Write("Packages/Users.xml",
        "<DMLite><Users>"
        "<User><name>op</name><UID>4</UID><password>YWJj=</password></User>"
        "<User><name>op</name><UID>5</UID><password>eHl6=</password></User>"
        "<User><name>plain</name><UID>6</UID><password>YWJj</password></User>"
        "<User><name>blank</name><UID>7</UID><password></password></User>"
        "<User><name>none</name><UID>8</UID></User>"
        "</Users></DMLite>");
  m_lite.LoadUsers();
  QString uid;
  // An empty record is no password, not the legacy form of an empty one.
  for (const char* name : {"blank", "none"}) {
    SCOPED_TRACE(name);
    // Tried with a null string here and an empty, non-null one on the next line, since Qt tells
    // the two apart.
    EXPECT_FALSE(m_lite.LogonUser(QLatin1String(name), QString(), &uid));
    EXPECT_FALSE(m_lite.LogonUser(QLatin1String(name), QStringLiteral(""), &uid));
    // An empty old password does not match a missing one, so this call cannot give such a user a
    // first password.
    EXPECT_FALSE(m_lite.ModifyUserPswd(QLatin1String(name), QStringLiteral(""), QStringLiteral("new-pw")));
  }
  // "xyz" is the password of the second "op" (eHl6 decodes to it). It is refused because the
  // search ends at the first record of that name.
  EXPECT_FALSE(m_lite.LogonUser(QStringLiteral("op"), QStringLiteral("xyz"), &uid));
  // The entry "abc" encodes to "YWJj=", while this record holds "YWJj", so the texts differ
  // although both decode to the same three bytes.
  EXPECT_FALSE(m_lite.LogonUser(QStringLiteral("plain"), QStringLiteral("abc"), &uid))
      << "the extra \"=\" is stored";
  EXPECT_TRUE(m_lite.LogonUser(QStringLiteral("op"), QStringLiteral("abc"), &uid));
  EXPECT_EQ(uid, QStringLiteral("4"));
  // Read straight after the logon: the replacement reaches the disk without a separate save.
  const QByteArray file = Read(QStringLiteral("Packages/Users.xml"));
  EXPECT_FALSE(file.contains("YWJj=")) << file.constData();
  EXPECT_TRUE(file.contains("eHl6=")) << "the second user of the name is left alone";
  // Drops the users held in memory, so that the next logon depends on what the file holds.
  m_lite.UnLoadUsers();
  m_lite.LoadUsers();
  EXPECT_TRUE(m_lite.LogonUser(QStringLiteral("op"), QStringLiteral("abc"), &uid)) << "now through its hash";
  EXPECT_FALSE(m_lite.LogonUser(QStringLiteral("op"), QStringLiteral("abd"), &uid));
}

// One run through the life of several users, in which each step builds on the state before it: ids
// 1 to 3 are given out, attributes and a password change, then user 1 is deleted.
TEST_F(UserStoreTest, UsersAreCreatedWithSaltedHashesChangedAndDeleted) {
  Write("Private/Config.xml", kSettings);
  Write("Packages/.keep", "");
  m_lite.LoadUsers();
  QString encoded;
  // CreateUser is given the password in the legacy coding, not in clear. The later logon with the
  // clear text shows that the store decodes it before hashing.
  CDMLite::Encrypt(QStringLiteral("pw-two"), &encoded);
  QString uid;
  // The default user holds id 1, so the two new users get 2 and 3.
  m_lite.CreateUser(QStringLiteral("two"), encoded, &uid);
  EXPECT_EQ(uid, QStringLiteral("2"));
  m_lite.CreateUser(QStringLiteral("three"), encoded, &uid);
  EXPECT_EQ(uid, QStringLiteral("3"));
  uid = QStringLiteral("untouched");
  m_lite.CreateUser(QStringLiteral("two"), encoded, &uid);
  EXPECT_EQ(uid, QStringLiteral("untouched")) << "an existing name changes nothing";
  const QByteArray file = Read(QStringLiteral("Packages/Users.xml"));
  // The whole file is now indented by four spaces a level. Created users have no language element,
  // which the attribute checks further down rely on.
  EXPECT_EQ(Masked(file),
            QStringLiteral("<DMLite>\n    <Users>\n        <User>\n            <name>Varno</name>\n"
                           "            <UID>1</UID>\n            <password>HASH</password>\n"
                           "            <language>en</language>\n        </User>\n        <User>\n"
                           "            <name>two</name>\n            <UID>2</UID>\n"
                           "            <password>HASH</password>\n        </User>\n        <User>\n"
                           "            <name>three</name>\n            <UID>3</UID>\n"
                           "            <password>HASH</password>\n        </User>\n    </Users>\n"
                           "</DMLite>\n"));
  EXPECT_FALSE(file.contains(encoded.toLatin1()));
  QString two, three;
  EXPECT_TRUE(m_lite.GetUserAttributeValue(QStringLiteral("two"), QStringLiteral("password"), &two));
  EXPECT_TRUE(m_lite.GetUserAttributeValue(QStringLiteral("three"), QStringLiteral("password"), &three));
  // Both users were created from the same encoded text, so equal records would mean a hash without
  // a salt, or with a shared one.
  EXPECT_NE(two, three) << "each hash has its own salt";
  EXPECT_TRUE(m_lite.LogonUser(QStringLiteral("two"), QStringLiteral("pw-two"), &uid));
  EXPECT_EQ(uid, QStringLiteral("2"));

  // Attributes: any XML name but "password" and "UID"; a new one goes to the end of the user.
  const struct {
    const char* name;
    bool ok;
  } kAttributes[] = {
      {"language", true}, {"password", false}, {"UID", false}, {"a b", false}, {"../x", false}};
  for (const auto& c : kAttributes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        m_lite.SetUserAttributeValue(QStringLiteral("Varno"), QLatin1String(c.name), QStringLiteral("de")),
        c.ok);
    // The overload by id goes to user "two", so each name is tried through both ways in and must
    // be judged alike.
    EXPECT_EQ(m_lite.SetUserAttributeValue(2, QLatin1String(c.name), QStringLiteral("de")), c.ok);
  }
  QString value = QStringLiteral("untouched");
  EXPECT_FALSE(m_lite.GetUserAttributeValue(QStringLiteral("three"), QStringLiteral("language"), &value));
  // Unlike a refused logon, a failed attribute read does change its output: it becomes null. User
  // "three" was not touched by the loop and so has no language.
  EXPECT_TRUE(value.isNull());
  EXPECT_TRUE(m_lite.LogonUser(QStringLiteral("Varno"), QLatin1String(kPassword), &uid))
      << "password unchanged";
  // The value "en" became "de" in place. The closing tag right after it shows that no second
  // language element was added.
  EXPECT_TRUE(Masked(Read(QStringLiteral("Packages/Users.xml")))
                  .contains(QStringLiteral("<UID>1</UID>\n            <password>HASH</password>\n"
                                           "            <language>de</language>\n        </User>")));

  // A password changes only through the old one.
  EXPECT_FALSE(
      m_lite.ModifyUserPswd(QStringLiteral("two"), QStringLiteral("wrong"), QStringLiteral("new-pw")));
  EXPECT_TRUE(
      m_lite.ModifyUserPswd(QStringLiteral("two"), QStringLiteral("pw-two"), QStringLiteral("new-pw")));
  EXPECT_FALSE(m_lite.LogonUser(QStringLiteral("two"), QStringLiteral("pw-two"), &uid));
  EXPECT_TRUE(m_lite.LogonUser(QStringLiteral("two"), QStringLiteral("new-pw"), &uid));

  QMap<int, QString> users;
  m_lite.GetUsers(&users);
  // QMap keeps its keys sorted, so the order of this list does not depend on the order in the
  // file.
  EXPECT_EQ(users.keys(), QList<int>({1, 2, 3}));
  EXPECT_TRUE(m_lite.DeleteUser(1));
  EXPECT_FALSE(m_lite.DeleteUser(1));
  // Emptied first, so that a 1 found below could not be left over from the first listing.
  users.clear();
  m_lite.GetUsers(&users);
  EXPECT_EQ(users.keys(), QList<int>({2, 3}));
  ExpectNotLogged("pw-two");
  ExpectNotLogged("new-pw");
}

TEST(PasswordHashTest, LegacyCodingAndStoredFormsThatAreRefused) {
  const struct {
    const char* text;
    const char* encoded;
  } kCases[] = {{"abc", "YWJj="}, {"ab", "YWI="}, {"a", "YQ=="}, {"abcdef", "YWJjZGVm="}};
  // The extra "=" appears only when the length is a multiple of three: "abc" gives "YWJj=" and
  // "abcdef" gives "YWJjZGVm=", while "ab" and "a" get ordinary Base64 padding. Decrypt has to
  // accept both.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    QString encoded;
    CDMLite::Encrypt(QLatin1String(c.text), &encoded);
    EXPECT_EQ(encoded, QLatin1String(c.encoded));
    QString decoded = QStringLiteral("");
    CDMLite::Decrypt(encoded, &decoded);
    EXPECT_EQ(decoded, QLatin1String(c.text));
  }
  // The literal is split before the "e" because a hexadecimal escape takes every hex digit that
  // follows; in one piece it would be read as \xdfe, which does not fit a char.
  const QString latin1 = QString::fromLatin1(
      "Gr\xfc\xdf"
      "e");
  QString encoded, decoded = QStringLiteral("");
  CDMLite::Encrypt(latin1, &encoded);
  CDMLite::Decrypt(encoded, &decoded);
  EXPECT_EQ(decoded, latin1);
  decoded = QStringLiteral("kept");
  // Null input clears the output, whereas text that cannot be decoded, such as the "!" below,
  // leaves it alone. Callers cannot treat the two alike.
  CDMLite::Decrypt(QString(), &decoded);
  EXPECT_TRUE(decoded.isNull());
  decoded = QStringLiteral("kept");
  CDMLite::Decrypt(QStringLiteral("!"), &decoded);
  EXPECT_EQ(decoded, QStringLiteral("kept"));

  const QString good = PasswordHash::Make(QStringLiteral("pw"));
  // The refused forms below are assembled from pieces of this text, so its shape must hold before
  // it is split and indexed.
  ASSERT_TRUE(good.startsWith(QLatin1String(PasswordHash::kPrefix)));
  const QStringList parts = good.split(QLatin1Char('$'));  // "", scheme, iterations, salt, hash
  const QString prefix = QLatin1String(PasswordHash::kPrefix);
  // Each entry is a good record with one thing spoiled, or no record at all. Where no entry is
  // given the right password "pw" is used, so a refusal can only come from the stored form.
  const struct {
    const char* why;
    QString stored;
    QString entered = QStringLiteral("pw");
  } kRefused[] = {
      {"empty", QString()},
      {"empty against an empty entry", QString(), QString()},
      {"empty text against an empty entry", QStringLiteral(""), QStringLiteral("")},
      {"zero iterations", prefix + QStringLiteral("0$") + parts[3] + QLatin1Char('$') + parts[4]},
      {"other iterations", prefix + QStringLiteral("99999$") + parts[3] + QLatin1Char('$') + parts[4]},
      {"short hash", good.left(good.size() - 8)},
      {"no salt", prefix + parts[2] + QStringLiteral("$$") + parts[4]}};
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.why);
    // The third argument may be null when the caller does not care which form matched.
    EXPECT_FALSE(PasswordHash::Check(c.stored, c.entered, nullptr));
  }
  // Starts as true, so the false expected below must have been written by Check.
  bool legacy = true;
  EXPECT_TRUE(PasswordHash::Check(good, QStringLiteral("pw"), &legacy));
  EXPECT_FALSE(legacy);
}

}  // namespace
