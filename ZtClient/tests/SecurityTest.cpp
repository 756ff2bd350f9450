// SecurityTest.cpp: tokens in the PRAGMA line, raw RSA signatures and their checks, the hook, and the key
// store.
#include "ClientTestSupport.h"
#include "CompositeKey.h"
#include "System/DmdKey.h"
#include "System/ExportedPrivateKey.h"
#include "System/ExportedPublicKey.h"
#include "System/IKeyQuery.h"
#include "System/SecurityConfig.h"
#include "System/SecurityToken.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrSecurity.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include "UpnpSdk.h"
#include "UpnpSdkBuffer.h"

#include <gcrypt.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// The object is a static member of ZentorrControlPoint, so the tests of this program all work on
// the same instance. Whatever a test changes in it, such as identity, mode or keys, would carry
// over into the next one, which is why the fixture resets it before and after.
ZentorrSecurity& Security() { return ZentorrControlPoint::security; }

// Copies by length, not up to a zero byte, so a comparison covers exactly the bytes the membuffer
// counts as its content.
std::string Text(const membuffer& m) { return std::string(m.buf, m.length); }

// Owns one membuffer for the length of a scope, so a failed ASSERT that leaves the test early
// still frees it. It can't be copied: two copies would hold the same heap block and both destroy
// it.
struct Buffer {
  explicit Buffer(const std::string& text) {
    // The init has to come before the assign, which reads the buffer's fields to decide whether
    // its storage must grow.
    membuffer_init(&m);
    membuffer_assign(&m, text.data(), text.size());
  }
  ~Buffer() { membuffer_destroy(&m); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  std::string Str() const { return Text(m); }
  membuffer m;
};

const std::string kRequest =
    "NOTIFY /event HTTP/1.1\r\nHOST: 127.0.0.1:49152\r\nCONTENT-LENGTH: 5\r\nSID: uuid:s\r\n\r\nhello";
const std::string kResponse = "HTTP/1.1 200 OK\r\nSERVER: test\r\nCONTENT-LENGTH: 2\r\n\r\nok";

// A fresh identity and key pair for the class-wide security, signing on and
// validation as asked; the key cache and the permanent keys empty.
class SecurityFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what an earlier test left behind before anything new is set. Identity and keys come
    // after it, since a reset that followed them would undo them.
    Security().Reset();
    Security().ClearCache(1);
    // Has to be cleared before the Disable below: with a requirement of 1 in force, Disable leaves
    // the mode at 3 and validation would stay on for the test.
    Security().SetRequiredMode(0);
    Security().SetAllowWeakHashes(0);
    Security().SetUUID("uuid:security-test");
    gcry_sexp_t priv = nullptr;
    gcry_sexp_t pub = nullptr;
    Security().GenerateKeyPair(priv, pub);
    Security().SetLocalKeyPair(priv, pub);
    // The pair set above goes on signing after these two releases, so the test gives up only its
    // own references here.
    gcry_sexp_release(priv);
    gcry_sexp_release(pub);
    Security().SetRegistered(0);
    // Leaves the mode at 2, signing on and validation off. Tests that need incoming messages
    // checked call Enable(1) themselves.
    Security().Disable();
  }
  void TearDown() override {
    // The security object outlives the fixture, so keys and identity are dropped here as well, for
    // tests in the same program that don't use this fixture.
    Security().Reset();
    Security().ClearCache(1);
  }

  // The local public key's S-expression.
  gcry_sexp_t LocalKey() {
    // The exported key is a reference-counted carrier: it is filled from the configuration, turned
    // into an S-expression and dropped with Release(-1). The S-expression belongs to the caller,
    // who must release it or hand it on.
    ExportedPublicKey* pub = new ExportedPublicKey();
    EXPECT_EQ(Security().GetLocalKeyPair(nullptr, pub), 1);
    gcry_sexp_t sexp = nullptr;
    pub->ToSExp(sexp);
    pub->Release(-1);
    return sexp;
  }
};

// The modulus n of a public key.
gcry_mpi_t Modulus(gcry_sexp_t key) {
  // The token found is the sublist (n value): element 0 is the name and element 1 the number. The
  // number is a separate object, so the sublist can go at once, while the caller has to release
  // the number.
  gcry_sexp_t n = gcry_sexp_find_token(key, "n", 0);
  gcry_mpi_t mpi = gcry_sexp_nth_mpi(n, 1, GCRYMPI_FMT_USG);
  gcry_sexp_release(n);
  return mpi;
}

// Writes the number in unsigned form, big-endian and without the leading zero that the signed
// standard form adds. The library allocates the output, so it goes back through gcry_free and not
// through free or delete.
std::vector<unsigned char> Bytes(gcry_mpi_t mpi) {
  unsigned char* out = nullptr;
  size_t n = 0;
  gcry_mpi_aprint(GCRYMPI_FMT_USG, &out, &n, mpi);
  std::vector<unsigned char> bytes(out, out + n);
  gcry_free(out);
  return bytes;
}

}  // namespace

TEST(SecurityNamesTest, RuntimeDescriptionFileNameReadsTheDigestLittleEndian) {
  std::string name;
  // SHA-1 of "abc" starts a9 99 3e 36. Read with the lowest byte first that is 0x363e99a9, or
  // 910072233 in decimal; read the other way round, the name would be a different one.
  ASSERT_EQ(ZentorrSecurity::GetRuntimeDescriptionFileName("abc", name), 1);
  EXPECT_EQ(name, "Rtm910072233.xml");
  // SHA-1 of nothing starts da 39 a3 ee.
  ASSERT_EQ(ZentorrSecurity::GetRuntimeDescriptionFileName("", name), 1);
  // Here the first four bytes give 0xeea339da = 4003674586. That is above 2147483647, so the case
  // also fails if the number is ever printed as a signed 32-bit value.
  EXPECT_EQ(name, "Rtm4003674586.xml");
}

// The unknown names are near misses on purpose: "sha1" differs in case, "SHA" is a prefix of a
// known name, and "SHA11" has a known name as its prefix. A comparison that ignores case or stops
// at the shorter length would accept one of them.
TEST(SecurityNamesTest, HashNamesAreWholeAndCaseSensitive) {
  struct Case {
    const char* name;
    int known;
    SECURITY::HASH_ALG_ID id;
  } cases[] = {{"CRC32", 1, SECURITY::HAN_CRC32},   {"SHA1", 1, SECURITY::HAN_SHA1},
               {"RMD160", 1, SECURITY::HAN_RMD160}, {"MD5", 1, SECURITY::HAN_MD5},
               {"SHA256", 1, SECURITY::HAN_SHA256}, {"sha1", 0, SECURITY::HAN_NONE},
               {"SHA", 0, SECURITY::HAN_NONE},      {"SHA11", 0, SECURITY::HAN_NONE},
               {"", 0, SECURITY::HAN_NONE}};
  for (const Case& c : cases) {
    SECURITY::HASH_ALG_ID id = SECURITY::HAN_NONE;
    EXPECT_EQ(ZentorrSecurity::GetHashAlgId(c.name, id), c.known) << c.name;
    // The id is compared for known names only; what a failed look-up leaves in it is not part of
    // what this test fixes.
    if (c.known) {
      EXPECT_EQ(id, c.id);
      EXPECT_EQ(ZentorrSecurity::GetHashAlgName(c.id), c.name);
    }
  }
  EXPECT_EQ(ZentorrSecurity::GetHashAlgName(SECURITY::HAN_NONE), "");
  // An id outside the named algorithms gives an empty name, and further down an empty digest,
  // instead of a fault. GenerateSecurityToken differs: it raises a fault for the same id.
  EXPECT_EQ(ZentorrSecurity::GetHashAlgName(static_cast<SECURITY::HASH_ALG_ID>(6)), "");
  // CRC32 is a 32-bit sum, hence 4 bytes, so callers can't assume the 20 bytes of a SHA-1 digest.
  EXPECT_EQ(
      ZentorrSecurity::HashCalc(SECURITY::HAN_CRC32, reinterpret_cast<const unsigned char*>("x"), 1).Len(),
      4);
  EXPECT_EQ(ZentorrSecurity::HashCalc(static_cast<SECURITY::HASH_ALG_ID>(6),
                                      reinterpret_cast<const unsigned char*>("x"), 1)
                .Len(),
            0);
}

// Signs a request and a response, takes the inserted line apart by position, and then lets the
// check remove it again. The round trip shows that signing and checking agree on which bytes the
// digest covers.
TEST_F(SecurityFixture, TheHeaderGoesRightAfterTheStartLineAndCoversTheWholeMessage) {
  for (const std::string& original : {kRequest, kResponse}) {
    Buffer b(original);
    ASSERT_EQ(Security().InsertSecurityPragma(&b.m), 1);
    const std::string signedText = b.Str();
    // Offset just behind the first CRLF: 24 for the request, 17 for the response. The text before
    // it must come through signing unchanged.
    const size_t lineEnd = original.find("\r\n") + 2;
    ASSERT_EQ(signedText.compare(0, lineEnd, original, 0, lineEnd), 0);
    const std::string rest = signedText.substr(lineEnd);
    ASSERT_EQ(rest.rfind("PRAGMA: {UUID=uuid:security-test;HASH=SHA1;ENC=RSA;SIG=", 0), 0u) << rest;
    // The end of the line is found by its closing brace. The signature is base64 text, which has
    // no "}", so the first "}" followed by CRLF closes the token; the 3 steps over those
    // characters.
    const size_t pragmaEnd = rest.find("}\r\n") + 3;
    // Every other byte keeps its place and value.
    EXPECT_EQ(signedText.substr(0, lineEnd) + rest.substr(pragmaEnd), original);
    // Signing and validating in one process with the own key.
    Security().Enable(1);
    EXPECT_EQ(Security().ValidateSecurityPragma(&b.m), 1);
    EXPECT_EQ(b.Str(), original);
    // Puts the mode back to 2, so the second message is signed under the same conditions as the
    // first.
    Security().Disable();
  }
}

// Flips the lowest bit of one byte in each part of the message: 'N' becomes 'O' in the method, 'S'
// becomes 'R' in the HOST header, and the last 'o' of the body becomes 'n'. Lengths stay the same,
// so the check can fail on content alone.
TEST_F(SecurityFixture, ChangingAnyByteAfterSigningFailsTheCheck) {
  Buffer reference(kRequest);
  ASSERT_EQ(Security().InsertSecurityPragma(&reference.m), 1);
  const std::string signedText = reference.Str();
  const size_t pragma = signedText.find("PRAGMA:");
  // This offset counts from the start of the signed message, so adding 2 to it lands in the name
  // of the first original header.
  const size_t pragmaEnd = signedText.find("}\r\n") + 3;
  Security().Enable(1);
  // The start line, a header and the body.
  for (size_t at : {size_t(0), pragmaEnd + 2, signedText.size() - 1}) {
    ASSERT_TRUE(at < pragma || at >= pragmaEnd);
    std::string changed = signedText;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    Buffer b(changed);
    EXPECT_EQ(Security().ValidateSecurityPragma(&b.m), 0) << at;
  }
  Buffer intact(signedText);
  // The counterpart to the refusals above: with the same key and mode the unchanged text passes,
  // so it was the flipped bytes that made the others fail.
  EXPECT_EQ(Security().ValidateSecurityPragma(&intact.m), 1);
}

// The two buffers fail in different ways: the first has a line end but no HTTP start line, the
// second a start line with no CRLF behind it, so there is no place to insert after.
TEST_F(SecurityFixture, BuffersWithoutAStartLineAreNotSignedAndTheHookRefusesThem) {
  for (const std::string& text : {std::string("no start line here\r\n\r\n"), std::string("GET / HTTP/1.1")}) {
    Buffer b(text);
    // The hook answers with an error instead of letting the message go out unsigned, and the
    // buffer keeps its bytes.
    EXPECT_EQ(ZentorrSecurity::UpnpSecurityCallback(UPNP_SECURITY_OUTGOING_MESSAGE, &b.m, &Security()),
              UPNP_E_BAD_HTTPMSG);
    EXPECT_EQ(b.Str(), text);
  }
  // The text form has nothing to sign in such a text.
  std::string text = "no start line";
  EXPECT_EQ(Security().InsertSecurityPragma(text), 1);
  EXPECT_EQ(text, "no start line");
}

TEST_F(SecurityFixture, TheHookFollowsTheModeBits) {
  Buffer b(kRequest);
  // The last argument is the security object the hook works on. Without one, or with an event type
  // that is not one of the two security messages, the hook refuses before it touches the buffer.
  EXPECT_EQ(ZentorrSecurity::UpnpSecurityCallback(UPNP_SECURITY_OUTGOING_MESSAGE, &b.m, nullptr),
            UPNP_E_INVALID_PARAM);
  EXPECT_EQ(ZentorrSecurity::UpnpSecurityCallback(UPNP_EVENT_RECEIVED, &b.m, &Security()),
            UPNP_E_INVALID_PARAM);
  EXPECT_EQ(b.Str(), kRequest);
  // Validation off: anything is accepted, a PRAGMA line included, counted.
  const unsigned long before = Security().GetUnvalidatedCount();
  Buffer withPragma("GET / HTTP/1.1\r\nPRAGMA: {UUID=x;HASH=SHA1;ENC=RSA;SIG=AAAA;}\r\n\r\n");
  const std::string kept = withPragma.Str();
  EXPECT_EQ(ZentorrSecurity::UpnpSecurityCallback(UPNP_SECURITY_INCOMING_MESSAGE, &withPragma.m, &Security()),
            0);
  EXPECT_EQ(withPragma.Str(), kept);
  // Compared with the count read earlier, not with a fixed number, since the counter belongs to
  // the shared object and earlier tests may have raised it.
  EXPECT_EQ(Security().GetUnvalidatedCount(), before + 1);
  // Validation on: an unsigned message is refused.
  Security().Enable(1);
  Buffer unsigned_(kRequest);
  EXPECT_EQ(ZentorrSecurity::UpnpSecurityCallback(UPNP_SECURITY_INCOMING_MESSAGE, &unsigned_.m, &Security()),
            UPNP_E_BAD_HTTPMSG);
  // Signed by the hook, checked by the hook.
  Buffer out(kRequest);
  // Signing changes the buffer in place, and the next call checks that same buffer and strips the
  // line again, so it ends up equal to the request it started as.
  EXPECT_EQ(ZentorrSecurity::UpnpSecurityCallback(UPNP_SECURITY_OUTGOING_MESSAGE, &out.m, &Security()), 0);
  EXPECT_EQ(ZentorrSecurity::UpnpSecurityCallback(UPNP_SECURITY_INCOMING_MESSAGE, &out.m, &Security()), 0);
  EXPECT_EQ(out.Str(), kRequest);
  // Enable and Disable keep signing on.
  EXPECT_EQ(Security().GetMode(), 3u);
  Security().Disable();
  EXPECT_EQ(Security().GetMode(), 2u);
}

// A requirement set locally outranks both ways of turning validation off. Disable and Enable(0)
// would otherwise give mode 2; with the requirement at 1 both leave 3, and an unsigned message is
// still refused.
TEST_F(SecurityFixture, ALocalRequirementKeepsValidationOn) {
  Security().SetRequiredMode(1);
  Security().Disable();
  EXPECT_EQ(Security().GetMode(), 3u);
  // A key server's answer of mode 0 does not lower it.
  Security().Enable(0);
  EXPECT_EQ(Security().GetMode(), 3u);
  Buffer b(kRequest);
  EXPECT_EQ(ZentorrSecurity::UpnpSecurityCallback(UPNP_SECURITY_INCOMING_MESSAGE, &b.m, &Security()),
            UPNP_E_BAD_HTTPMSG);
  // Withdrawn here as well as in SetUp, because TearDown has no call for it and a test outside
  // this fixture may follow.
  Security().SetRequiredMode(0);
}

TEST_F(SecurityFixture, TheFirstPragmaAnywhereIsTakenWithTheTwoBytesAfterIt) {
  Buffer reference(kResponse);
  ASSERT_EQ(Security().InsertSecurityPragma(&reference.m), 1);
  // Moved to the end of the body: still found, and the two bytes after its
  // "}" go with it.
  std::string signedText = reference.Str();
  const size_t pragma = signedText.find("PRAGMA:");
  const size_t end = signedText.find("}\r\n") + 3;
  const std::string line = signedText.substr(pragma, end - pragma);
  signedText.erase(pragma, end - pragma);
  Buffer moved(signedText + line);
  SecurityToken* token = new SecurityToken();
  // Parsing fills the token and removes the line but does not verify anything, so no key and no
  // validation mode are needed here. The buffer must then equal the unsigned response byte for
  // byte.
  EXPECT_EQ(Security().ParseSecurityPragma(&moved.m, token), 1);
  EXPECT_EQ(moved.Str(), kResponse);
  // Gives back the reference that came with new; these objects are released by count, not deleted.
  token->Release(-1);
}

TEST_F(SecurityFixture, ATokenIsReadOnlyUpTo511CharactersAndWithEachFieldOnce) {
  auto tokenOf = [](size_t sigLength) {
    // The signature is padding of a chosen length, which makes it the one part that varies, so the
    // size of the token can be set to the character.
    std::string t = "{UUID=u;HASH=SHA1;ENC=RSA;SIG=" + std::string(sigLength, 'A') + ";}";
    return t;
  };
  // The fixed part of the token is 32 characters long. So 479 letters give a token of 511, which
  // is the longest accepted, and 480 give 512, which is refused.
  const size_t base = tokenOf(0).size();
  // Apart from the two lengths, the cases cover a field given twice, which is refused even though
  // either value alone would parse, and a token without SIG, which is refused as incomplete.
  struct Case {
    std::string token;
    int parsed;
  } cases[] = {
      {tokenOf(511 - base), 1},
      {tokenOf(512 - base), 0},
      {"{UUID=u;HASH=SHA1;ENC=RSA;SIG=AAAA;UUID=v;}", 0},
      {"{UUID=u;HASH=SHA1;HASH=MD5;ENC=RSA;SIG=AAAA;}", 0},
      {"{UUID=u;HASH=SHA1;ENC=RSA;SIG=AAAA;}", 1},
      // A name inside a value is no field.
      {"{UUID=uSIG=x;HASH=SHA1;ENC=RSA;SIG=AAAA;}", 1},
      {"{UUID=u;HASH=SHA1;ENC=RSA;}", 0},
  };
  for (const Case& c : cases) {
    Buffer b("GET / HTTP/1.1\r\nPRAGMA: " + c.token + "\r\n\r\n");
    SecurityToken* token = new SecurityToken();
    // The UUIDs here belong to nobody and the signatures are made up; the result depends on the
    // form of the token alone.
    EXPECT_EQ(Security().ParseSecurityPragma(&b.m, token), c.parsed) << c.token.size() << " " << c.token;
    token->Release(-1);
  }
  for (const char* text : {"GET / HTTP/1.1\r\n\r\n", "GET / HTTP/1.1\r\nPRAGMA: no braces\r\n",
                           "GET / HTTP/1.1\r\nPRAGMA: {open only\r\n"}) {
    Buffer b(text);
    SecurityToken* token = new SecurityToken();
    EXPECT_EQ(Security().ParseSecurityPragma(&b.m, token), 0) << text;
    token->Release(-1);
  }
}

// libgcrypt's raw signature of the bare digest with `priv`, standard form.
std::vector<unsigned char> LibrarySignature(gcry_sexp_t priv, const CZtMemRef<unsigned char, 0>& digest) {
  // Reads the digest as one unsigned big-endian number and passes it to libgcrypt as a bare value,
  // without padding or a hash name. That is textbook RSA, m^d mod n, which has exactly one result,
  // so another implementation can be compared with it byte for byte.
  gcry_mpi_t m = nullptr;
  gcry_mpi_scan(&m, GCRYMPI_FMT_USG, digest.Ptr(), digest.Len(), nullptr);
  gcry_sexp_t data = nullptr;
  gcry_sexp_build(&data, nullptr, "(%m)", m);
  gcry_sexp_t theirs = nullptr;
  std::vector<unsigned char> out;
  // If the library refuses the key or the value, the result is an empty vector. That can't equal a
  // real signature, so a comparison in a test then fails instead of passing by accident.
  if (gcry_pk_sign(&theirs, data, priv) == 0) {
    gcry_sexp_t s = gcry_sexp_find_token(theirs, "s", 0);
    gcry_mpi_t value = gcry_sexp_nth_mpi(s, 1, GCRYMPI_FMT_USG);
    unsigned char* bytes = nullptr;
    size_t count = 0;
    // The standard form is signed: a value whose top bit is set gets a zero byte in front, so 0x80
    // is written as 00 80. RSASign writes its values this way, while Bytes leaves that zero out.
    gcry_mpi_aprint(GCRYMPI_FMT_STD, &bytes, &count, value);
    out.assign(bytes, bytes + count);
    gcry_free(bytes);
    gcry_mpi_release(value);
    gcry_sexp_release(s);
    gcry_sexp_release(theirs);
  }
  gcry_sexp_release(data);
  gcry_mpi_release(m);
  return out;
}

TEST_F(SecurityFixture, RawSignaturesMatchTheLibraryAndBadValuesAreRefused) {
  gcry_sexp_t key = LocalKey();
  ASSERT_NE(key, nullptr);
  const unsigned char data[] = "the digest is of these bytes";
  // sizeof counts the terminating zero of the literal, so the digest is over 29 bytes: 28
  // characters and the zero.
  CZtMemRef<unsigned char, 0> digest = ZentorrSecurity::HashCalc(SECURITY::HAN_SHA1, data, sizeof data);
  // A 256-bit modulus gives values of up to 32 bytes, and the standard form may put one zero in
  // front, hence 33.
  unsigned char sig[33];
  // Goes in as the capacity of the buffer and comes back as the number of bytes written, so it has
  // to be set again before a call that needs the full capacity.
  unsigned int sigLength = sizeof sig;
  ASSERT_EQ(Security().RSASign(digest.Ptr(), digest.Len(), sig, &sigLength), 1);
  EXPECT_EQ(Security().RSAVerify(key, digest.Ptr(), digest.Len(), sig, sigLength), 1);
  // The standard form: a leading zero only when the top bit is set.
  if (sigLength == 33) {
    EXPECT_EQ(sig[0], 0);
  }
  if (sig[0] == 0) {
    EXPECT_NE(sig[1] & 0x80, 0);
  }
  // 0, 1, n and n + 1 are no signatures.
  gcry_mpi_t n = Modulus(key);
  gcry_mpi_t n1 = gcry_mpi_new(0);
  gcry_mpi_add_ui(n1, n, 1);
  const std::vector<unsigned char> nBytes = Bytes(n);
  const std::vector<unsigned char> n1Bytes = Bytes(n1);
  unsigned char zero[1] = {0};
  unsigned char one[1] = {1};
  unsigned char oneDigest[1] = {1};
  // Zero and one are their own powers: 0^e is 0 and 1^e is 1 under any key. Paired with a digest
  // of the same value, the RSA equation holds without a private key, so these two have to be
  // refused by range and not by arithmetic.
  EXPECT_EQ(Security().RSAVerify(key, zero, 1, zero, 1), 0);
  EXPECT_EQ(Security().RSAVerify(key, oneDigest, 1, one, 1), 0);
  // The modulus is zero modulo itself, so it is a second way to write the signature 0.
  EXPECT_EQ(Security().RSAVerify(key, digest.Ptr(), digest.Len(), const_cast<unsigned char*>(nBytes.data()),
                                 static_cast<unsigned>(nBytes.size())),
            0);
  // s + n is another name of s: refused even though it would verify.
  gcry_mpi_t s = nullptr;
  gcry_mpi_scan(&s, GCRYMPI_FMT_USG, sig, sigLength, nullptr);
  // (s + n)^e equals s^e modulo n, so this passes the arithmetic too. Both numbers are below
  // 2^256, so the sum still fits in 33 bytes and its length does not give it away; only the
  // comparison with n does.
  gcry_mpi_add(s, s, n);
  const std::vector<unsigned char> aliased = Bytes(s);
  EXPECT_EQ(Security().RSAVerify(key, digest.Ptr(), digest.Len(), const_cast<unsigned char*>(aliased.data()),
                                 static_cast<unsigned>(aliased.size())),
            0);
  EXPECT_LE(n1Bytes.size(), 33u);
  // A capacity too small for the value.
  unsigned int tiny = 4;
  // The value would need about 32 bytes and is offered 4. The call must fail rather than write
  // past the capacity or cut the number short.
  EXPECT_EQ(Security().RSASign(digest.Ptr(), digest.Len(), sig, &tiny), 0);
  // A digest at or above the modulus can't be signed.
  EXPECT_EQ(Security().RSASign(const_cast<unsigned char*>(n1Bytes.data()),
                               static_cast<unsigned>(n1Bytes.size()), sig, &sigLength),
            0);
  // The same value as libgcrypt's own raw signature of the bare digest.
  {
    gcry_sexp_t priv = nullptr;
    gcry_sexp_t pub = nullptr;
    // A pair of the test's own, because the fixture released its private half and libgcrypt needs
    // it here to sign the same digest.
    Security().GenerateKeyPair(priv, pub);
    Security().SetSignPrivKey(priv);
    unsigned char ours[33];
    unsigned int oursLength = sizeof ours;
    ASSERT_EQ(Security().RSASign(digest.Ptr(), digest.Len(), ours, &oursLength), 1);
    EXPECT_EQ(LibrarySignature(priv, digest), std::vector<unsigned char>(ours, ours + oursLength));
    gcry_sexp_release(priv);
    gcry_sexp_release(pub);
  }
  gcry_mpi_release(s);
  gcry_mpi_release(n);
  gcry_mpi_release(n1);
  gcry_sexp_release(key);
}

TEST_F(SecurityFixture, SignaturesStayTheLibrarysForLongerKeys) {
  // Keys longer than the message keys' 256 bits, across limb boundaries of
  // the modulus (576 bits) and of the primes (520 bits of a 1040-bit key).
  const unsigned char data[] = "the digest is of these bytes";
  CZtMemRef<unsigned char, 0> digest = ZentorrSecurity::HashCalc(SECURITY::HAN_SHA1, data, sizeof data);
  // The modulus of 576 bits is nine 64-bit limbs, an odd number, and 520-bit primes take eight
  // full limbs and 8 bits of a ninth. Sizes like these bring out mistakes in rounding up to whole
  // limbs.
  for (const int bits : {512, 576, 1024, 1040}) {
    gcry_sexp_t parameters = nullptr;
    ASSERT_EQ(gcry_sexp_build(&parameters, nullptr, "(genkey(rsa(nbits %d)))", bits), 0u);
    gcry_sexp_t pair = nullptr;
    ASSERT_EQ(gcry_pk_genkey(&pair, parameters), 0u);
    gcry_sexp_release(parameters);
    gcry_sexp_t priv = gcry_sexp_find_token(pair, "private-key", 0);
    gcry_sexp_t pub = gcry_sexp_find_token(pair, "public-key", 0);
    gcry_sexp_release(pair);
    Security().SetSignPrivKey(priv);
    // The largest case is 1040 bits: 130 bytes and a possible leading zero make 131, so 160 is
    // enough for all four sizes.
    unsigned char ours[160];
    unsigned int oursLength = sizeof ours;
    ASSERT_EQ(Security().RSASign(digest.Ptr(), digest.Len(), ours, &oursLength), 1) << bits;
    EXPECT_EQ(std::vector<unsigned char>(ours, ours + oursLength), LibrarySignature(priv, digest)) << bits;
    EXPECT_EQ(Security().RSAVerify(pub, digest.Ptr(), digest.Len(), ours, oursLength), 1) << bits;
    // One byte shorter, which leaves out the terminating zero: a different digest, so a good
    // signature must not pass for it.
    CZtMemRef<unsigned char, 0> other = ZentorrSecurity::HashCalc(SECURITY::HAN_SHA1, data, sizeof data - 1);
    EXPECT_EQ(Security().RSAVerify(pub, other.Ptr(), other.Len(), ours, oursLength), 0) << bits;
    // Changes the lowest bit of the signature. Different values below n have different results
    // under the public exponent, so the altered one can't match the digest. This comes after the
    // checks above, which need the signature intact.
    ours[oursLength - 1] ^= 1;
    EXPECT_EQ(Security().RSAVerify(pub, digest.Ptr(), digest.Len(), ours, oursLength), 0) << bits;
    gcry_sexp_release(priv);
    gcry_sexp_release(pub);
  }
}

// Feeds SetSignPrivKey one bad key after another. Each must raise the fault, log its own reason
// and leave the earlier key signing, which is tested by comparing a new signature with one made
// before the loop.
TEST_F(SecurityFixture, AKeyTheConstantTimeRootCannotTakeIsRefusedAndTheKeyBeforeStays) {
  gcry_sexp_t parameters = nullptr;
  ASSERT_EQ(gcry_sexp_build(&parameters, nullptr, "(genkey(rsa(nbits %d)))", 256), 0u);
  gcry_sexp_t pair = nullptr;
  ASSERT_EQ(gcry_pk_genkey(&pair, parameters), 0u);
  gcry_sexp_release(parameters);
  gcry_sexp_t privateKey = gcry_sexp_find_token(pair, "private-key", 0);
  gcry_sexp_t rsa = gcry_sexp_find_token(privateKey, "rsa", 0);
  gcry_mpi_t n = nullptr, e = nullptr, d = nullptr, p = nullptr, q = nullptr, u = nullptr;
  // The letters and the pointers go in the same order; swapping one pair would hand p out as q
  // without any error. The numbers are separate objects and outlive the lists released next.
  ASSERT_EQ(gcry_sexp_extract_param(rsa, nullptr, "nedpqu", &n, &e, &d, &p, &q, &u, nullptr), 0u);
  gcry_sexp_release(rsa);
  gcry_sexp_release(pair);
  gcry_mpi_t bigger = gcry_mpi_new(0);
  // Three times n is still odd and larger than n, so nothing but the comparison with p * q gives
  // it away.
  gcry_mpi_mul_ui(bigger, n, 3);
  gcry_mpi_t zero = gcry_mpi_set_ui(nullptr, 0);
  gcry_mpi_t one = gcry_mpi_set_ui(nullptr, 1);
  gcry_mpi_t two = gcry_mpi_set_ui(nullptr, 2);
  // u + q * 2^64: still p^-1 mod q, but two limbs longer than q.
  gcry_mpi_t qPlusU = gcry_mpi_new(0);
  gcry_mpi_lshift(qPlusU, q, 64);
  gcry_mpi_add(qPlusU, qPlusU, u);
  gcry_mpi_t pSquared = gcry_mpi_new(0);
  // With n = p * p the product agrees with its factors, so the case really rests on the two
  // factors being equal.
  gcry_mpi_mul(pSquared, p, p);
  // Right modulo q - 1 only: the root would be right modulo q alone.
  gcry_mpi_t dRightModQ = gcry_mpi_new(0);
  // Adds q - 1 in two steps. The exponent stays the same modulo q - 1 but not modulo p - 1, so
  // half of a check by factors would find nothing wrong with it.
  gcry_mpi_add(dRightModQ, d, q);
  gcry_mpi_sub_ui(dRightModQ, dRightModQ, 1);
  const unsigned char data[] = "the digest is of these bytes";
  CZtMemRef<unsigned char, 0> digest = ZentorrSecurity::HashCalc(SECURITY::HAN_SHA1, data, sizeof data);
  // The key in use before each refused one: it must go on signing.
  Security().SetSignPrivKey(privateKey);
  // Made by libgcrypt from the good key. Raw signatures don't vary from call to call, so later
  // ones have to equal this one exactly as long as the key has not changed.
  const std::vector<unsigned char> before = LibrarySignature(privateKey, digest);
  // The reason is the start of the expected log text after the common opening. For p = 2 it stops
  // at "do not agree", since the label only claims that the numbers are refused, not which
  // relation fails first.
  const struct {
    const char* what;
    gcry_mpi_t n, d, p, q, u;
    const char* reason;
  } cases[] = {
      {"a modulus that is not p * q", bigger, d, p, q, u, "its numbers do not agree: n is not p * q"},
      {"u = 0", n, d, p, q, zero, "its numbers do not agree: u is not the inverse of p modulo q"},
      {"u above q", n, d, p, q, qPlusU, "its numbers do not agree: u is not the inverse of p modulo q"},
      {"p and q swapped with u kept", n, d, q, p, u, "its numbers do not agree: u is not the inverse"},
      {"d right modulo q - 1 only", n, dRightModQ, p, q, u, "its numbers do not agree: d * e is not 1"},
      {"p = 1", n, d, one, q, u, "a factor is not above 1"},
      {"q = 1", n, d, p, one, u, "a factor is not above 1"},
      {"p = 0", n, d, zero, q, u, "a factor is not above 1"},
      {"p = 2 passes the factor check but not the root", n, d, two, q, u, "its numbers do not agree"},
      {"p = q", pSquared, d, p, p, u, "its two factors are equal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gcry_sexp_t priv = nullptr;
    // The values fill the %m places in order. The exponent e is the same in all these cases, which
    // is why the table has no column for it.
    ASSERT_EQ(gcry_sexp_build(&priv, nullptr, "(private-key(rsa(n%m)(e%m)(d%m)(p%m)(q%m)(u%m)))", c.n, e, c.d,
                              c.p, c.q, c.u),
              0u);
    // A new capture for each case, so that a line logged for an earlier key can't satisfy the
    // check for this one.
    zttest::LogCapture log;
    EXPECT_EQ(zttest::FaultFrom([&] { Security().SetSignPrivKey(priv); }).msg, 0x030075C5u);
    gcry_sexp_release(priv);
    EXPECT_TRUE(log.HasPrefix(3, std::string("The signing key is refused: ") + c.reason));
    unsigned char ours[64];
    unsigned int oursLength = sizeof ours;
    ASSERT_EQ(Security().RSASign(digest.Ptr(), digest.Len(), ours, &oursLength), 1);
    // Equal to the earlier signature: the refused key has replaced neither all nor part of the key
    // in use.
    EXPECT_EQ(std::vector<unsigned char>(ours, ours + oursLength), before);
  }
  // Without the factors, or without u, there is nothing to sign with in
  // constant time; without e, nothing to check a signature with.
  for (const char* text : {"(private-key(rsa(n%m)(e%m)(d%m)))", "(private-key(rsa(n%m)(e%m)(d%m)(p%m)(q%m)))",
                           "(private-key(rsa(n%m)(d%m)(p%m)(q%m)(u%m)))"}) {
    SCOPED_TRACE(text);
    gcry_sexp_t priv = nullptr;
    // The third text has no e, and its values would slip by one place if they were passed in the
    // order of the other two. The first text takes n, e and d and leaves the surplus arguments
    // unread.
    const bool withE = std::string(text).find("(e%m)") != std::string::npos;
    ASSERT_EQ(withE ? gcry_sexp_build(&priv, nullptr, text, n, e, d, p, q)
                    : gcry_sexp_build(&priv, nullptr, text, n, d, p, q, u),
              0u);
    zttest::LogCapture log;
    EXPECT_EQ(zttest::FaultFrom([&] { Security().SetSignPrivKey(priv); }).msg, 0x030075C5u);
    gcry_sexp_release(priv);
    EXPECT_TRUE(log.HasPrefix(3, "The signing key is refused: it lacks one of n, e, d, p, q and u"));
    unsigned char ours[64];
    unsigned int oursLength = sizeof ours;
    ASSERT_EQ(Security().RSASign(digest.Ptr(), digest.Len(), ours, &oursLength), 1);
    EXPECT_EQ(std::vector<unsigned char>(ours, ours + oursLength), before);
  }
  gcry_sexp_release(privateKey);
  for (gcry_mpi_t mpi : {n, e, d, p, q, u, bigger, zero, one, two, qPlusU, pSquared, dRightModQ})
    gcry_mpi_release(mpi);
}

TEST_F(SecurityFixture, ANewSigningKeyIsUsedAtOnceAndKeptAcrossAnIdentityChange) {
  const unsigned char data[] = "the digest is of these bytes";
  CZtMemRef<unsigned char, 0> digest = ZentorrSecurity::HashCalc(SECURITY::HAN_SHA1, data, sizeof data);
  // Fetched before the signing key changes, so it can show further down that the old key is no
  // longer the one that signs.
  gcry_sexp_t oldPub = LocalKey();
  gcry_sexp_t priv = nullptr;
  gcry_sexp_t pub = nullptr;
  Security().GenerateKeyPair(priv, pub);
  Security().SetSignPrivKey(priv);
  // The first pass leaves the identity alone and tests the key straight after it was set. The
  // second changes the UUID first and expects the same key to go on signing.
  for (const char* uuid : {static_cast<const char*>(nullptr), "uuid:security-test-renamed"}) {
    if (uuid != nullptr) Security().SetUUID(uuid);
    unsigned char sig[33];
    unsigned int sigLength = sizeof sig;
    ASSERT_EQ(Security().RSASign(digest.Ptr(), digest.Len(), sig, &sigLength), 1);
    EXPECT_EQ(std::vector<unsigned char>(sig, sig + sigLength), LibrarySignature(priv, digest));
    EXPECT_EQ(Security().RSAVerify(pub, digest.Ptr(), digest.Len(), sig, sigLength), 1);
    // Without this refusal, a key change that had no effect could go unnoticed by anyone who looks
    // at success alone.
    EXPECT_EQ(Security().RSAVerify(oldPub, digest.Ptr(), digest.Len(), sig, sigLength), 0);
  }
  gcry_sexp_release(priv);
  gcry_sexp_release(pub);
  gcry_sexp_release(oldPub);
}

// The pair is published as this process's key: a private key beside the
// public key of another modulus, or of another exponent, signs what no peer
// can check. Refused from the caller and from a file, and what was in force
// stays.
TEST_F(SecurityFixture, APairWhoseHalvesDifferIsRefusedAndThePairBeforeStays) {
  const unsigned char data[] = "the digest is of these bytes";
  CZtMemRef<unsigned char, 0> digest = ZentorrSecurity::HashCalc(SECURITY::HAN_SHA1, data, sizeof data);
  gcry_sexp_t ownPublic = LocalKey();
  gcry_sexp_t otherPrivate = nullptr;
  gcry_sexp_t otherPublic = nullptr;
  // A complete second pair: its halves agree with each other, and each is wrong beside the
  // fixture's own counterpart.
  Security().GenerateKeyPair(otherPrivate, otherPublic);
  gcry_mpi_t n = Modulus(ownPublic);
  gcry_sexp_t otherExponent = nullptr;
  // Keeps the modulus of the published key and changes the exponent alone, so a comparison of the
  // moduli by themselves would let this pair through.
  ASSERT_EQ(gcry_sexp_build(&otherExponent, nullptr, "(public-key(rsa(n%m)(e%u)))", n, 3u), 0u);
  gcry_mpi_release(n);
  // Signs with the key in force; the signature checks with `key`.
  const auto checksWith = [&](gcry_sexp_t key) {
    unsigned char sig[33];
    unsigned int sigLength = sizeof sig;
    // The order matters: the check runs only after a successful signing, so it does not read a
    // buffer that was never filled.
    return Security().RSASign(digest.Ptr(), digest.Len(), sig, &sigLength) == 1 &&
           Security().RSAVerify(key, digest.Ptr(), digest.Len(), sig, sigLength) == 1;
  };
  // Looks at both halves separately, the public key handed out and the private key that signs. A
  // refusal that came after one of them had been replaced would show up in one of the two checks.
  const auto stays = [&] {
    gcry_sexp_t now = LocalKey();
    gcry_mpi_t held = Modulus(now);
    gcry_mpi_t own = Modulus(ownPublic);
    EXPECT_EQ(gcry_mpi_cmp(held, own), 0);
    gcry_mpi_release(held);
    gcry_mpi_release(own);
    gcry_sexp_release(now);
    EXPECT_TRUE(checksWith(ownPublic));
  };
  // A null private key means the process's own, which the loop puts in; it is exported only after
  // this table is set up. So the first case changes the private half and the other two the public
  // one.
  const struct {
    const char* what;
    gcry_sexp_t privateKey;
    gcry_sexp_t publicKey;
  } cases[] = {
      {"another key's private half", otherPrivate, ownPublic},
      {"another modulus", nullptr, otherPublic},
      {"another exponent under the same modulus", nullptr, otherExponent},
  };
  ExportedPrivateKey* own = new ExportedPrivateKey();
  // Null for the public half asks for the private one alone, the reverse of what LocalKey does.
  ASSERT_EQ(Security().GetLocalKeyPair(own, nullptr), 1);
  gcry_sexp_t ownPrivate = nullptr;
  own->ToSExp(ownPrivate);
  own->Release(-1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zttest::LogCapture log;
    EXPECT_EQ(zttest::FaultFrom([&] {
                Security().SetLocalKeyPair(c.privateKey != nullptr ? c.privateKey : ownPrivate, c.publicKey);
              }).msg,
              0x030075C5u);
    EXPECT_TRUE(log.HasPrefix(
        3, "The signing key is refused: its public key is not the public half of its private key"));
    stays();
  }
  // A saved section whose public key was replaced by another's.
  zttest::TempDir tmp("ztsecpair");
  const std::string file = tmp.Path("Config.xml");
  // Saved while the halves still agree. The file is spoiled afterwards by hand, so everything in
  // it apart from the modulus is what ToFile wrote.
  ASSERT_EQ(Security().ToFile(file.c_str(), "security", 0), 1);
  ExportedPublicKey* other = new ExportedPublicKey();
  other->FromSExp(otherPublic);
  std::string otherN;
  std::string otherE;
  ASSERT_EQ(other->ToBase64(otherN, otherE), 1);
  other->Release(-1);
  std::ifstream in(file);
  // The extra parentheses around the first iterator keep this from being read as the declaration
  // of a function.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t open = text.find("<nbuff>");
  const size_t close = text.find("</nbuff>", open);
  ASSERT_NE(close, std::string::npos);
  // The 7 is the length of "<nbuff>", so the text between the tags is replaced and the tags stay.
  // Only the modulus is exchanged; otherE is there because ToBase64 returns both numbers.
  text.replace(open + 7, close - open - 7, otherN);
  tmp.Write("Config.xml", text);
  zttest::LogCapture log;
  // From a file, the refusal comes back as a result of 0 and a log line, not as a fault like the
  // one SetLocalKeyPair raises for the same mismatch.
  EXPECT_EQ(Security().FromFile(file.c_str(), "security"), 0);
  EXPECT_TRUE(log.HasPrefix(
      3, "The signing key is refused: its public key is not the public half of its private key"));
  stays();
  // A configuration set whole whose key is refused changes nothing: the
  // configuration, its published key and the signing key stay the ones before,
  // and what is signed checks with the key published.
  cptest::Held<SecurityConfig> before(Security().GetConfig());
  cptest::Held<SecurityConfig> config(new SecurityConfig());
  cptest::Held<ExportedPrivateKey> configPrivate(new ExportedPrivateKey());
  cptest::Held<ExportedPublicKey> configPublic(new ExportedPublicKey());
  configPrivate->FromSExp(ownPrivate);
  configPublic->FromSExp(otherPublic);
  config->SetPrivateKey(configPrivate.ptr);
  config->SetPublicKey(configPublic.ptr);
  zttest::LogCapture configLog;
  EXPECT_EQ(zttest::FaultFrom([&] { Security().SetConfig(config.ptr); }).msg, 0x030075C5u);
  EXPECT_TRUE(configLog.HasPrefix(
      3, "The signing key is refused: its public key is not the public half of its private key"));
  cptest::Held<SecurityConfig> after(Security().GetConfig());
  // Compares the objects, not their contents: the configuration in force is still the very same
  // one, not an equal copy put back in its place.
  EXPECT_EQ(after.ptr, before.ptr);
  stays();
  gcry_sexp_t published = LocalKey();
  EXPECT_TRUE(checksWith(published));
  gcry_sexp_release(published);
  // One whose halves agree is taken whole: its identity, its mode, its
  // published key, and its private key signing.
  cptest::Held<ExportedPrivateKey> otherHalf(new ExportedPrivateKey());
  otherHalf->FromSExp(otherPrivate);
  // The configuration already holds the other public key, so replacing its private half makes the
  // two agree, and the object refused a moment ago can be used again.
  config->SetPrivateKey(otherHalf.ptr);
  config->SetUuid("uuid:security-test-whole");
  config->SetMode(0);
  EXPECT_EQ(Security().SetConfig(config.ptr), 1);
  cptest::Held<SecurityConfig> taken(Security().GetConfig());
  // The configuration passed in is the one now in force, so what the test or another holder
  // changes in it later affects the live object.
  EXPECT_EQ(taken.ptr, config.ptr);
  EXPECT_EQ(Security().GetUUID(), "uuid:security-test-whole");
  // The mode is taken over as it stands. Disable would leave the signing bit set; a configuration
  // of mode 0 clears it too, which is why signing has to be turned on again below.
  EXPECT_EQ(Security().GetMode(), 0u);
  published = LocalKey();
  gcry_mpi_t takenModulus = Modulus(published);
  gcry_mpi_t otherModulus = Modulus(otherPublic);
  EXPECT_EQ(gcry_mpi_cmp(takenModulus, otherModulus), 0);
  gcry_mpi_release(takenModulus);
  gcry_mpi_release(otherModulus);
  EXPECT_TRUE(checksWith(published));
  // The key from before no longer fits, so the private half has been replaced along with the
  // public one.
  EXPECT_FALSE(checksWith(ownPublic));
  gcry_sexp_release(published);
  // Its mode left signing off: turned on again, it signs under its identity.
  Security().Enable(0);
  std::string identity = kRequest;
  EXPECT_EQ(Security().InsertSecurityPragma(identity), 1);
  EXPECT_NE(identity.find("UUID=uuid:security-test-whole;"), std::string::npos) << identity;
  for (gcry_sexp_t key : {ownPublic, ownPrivate, otherPrivate, otherPublic, otherExponent})
    gcry_sexp_release(key);
}

// A key whose factor is no prime agrees in every relation a load can check,
// but its roots are right modulo q only: each would give away the key, so
// none is sent, and the message goes out unsigned nowhere.
TEST_F(SecurityFixture, ASignatureThatDoesNotVerifyIsNotSent) {
  gcry_sexp_t composite = cptest::CompositeFactorKey();
  ASSERT_NE(composite, nullptr);
  // No fault is expected here: the key passes what can be checked on loading, and the mistake
  // shows only when a signature is verified after it is made.
  Security().SetSignPrivKey(composite);
  gcry_sexp_release(composite);
  const unsigned char data[] = "the digest is of these bytes";
  CZtMemRef<unsigned char, 0> digest = ZentorrSecurity::HashCalc(SECURITY::HAN_SHA1, data, sizeof data);
  zttest::LogCapture log;
  // Cleared first, so that the comparison below can tell an untouched buffer from one into which
  // part of a bad signature was written.
  unsigned char sig[33] = {};
  unsigned int sigLength = sizeof sig;
  EXPECT_EQ(Security().RSASign(digest.Ptr(), digest.Len(), sig, &sigLength), 0);
  // On failure the length stays at the capacity of 33, so a caller can't mistake it for the size
  // of a result, and the buffer stays zero.
  EXPECT_EQ(sigLength, sizeof sig);
  EXPECT_EQ(std::vector<unsigned char>(sig, sig + sizeof sig), std::vector<unsigned char>(sizeof sig, 0));
  EXPECT_TRUE(log.Has(3, "A signature did not verify with the signing key's public half and is not sent"));
  // Adds the signing bit to whatever is set, so that the hook really tries to sign; with signing
  // off it would not get as far as the failure tested here.
  Security().Enable(Security().GetMode() | 2);
  Buffer b(kRequest);
  // A message that can't be signed is stopped by the hook with an error, and its text stays as it
  // was.
  EXPECT_EQ(ZentorrSecurity::UpnpSecurityCallback(UPNP_SECURITY_OUTGOING_MESSAGE, &b.m, &Security()),
            UPNP_E_BAD_HTTPMSG);
  EXPECT_EQ(b.Str(), kRequest);
}

TEST_F(SecurityFixture, WeakHashesAreRefusedUnlessAllowed) {
  gcry_sexp_t key = LocalKey();
  const unsigned char data[] = "message";
  for (SECURITY::HASH_ALG_ID id :
       {SECURITY::HAN_CRC32, SECURITY::HAN_MD5, SECURITY::HAN_RMD160, SECURITY::HAN_SHA1}) {
    std::string sig;
    // Making a signature with a weak hash is still possible; the restriction applies when one is
    // checked. That gives each algorithm a genuine signature to test with.
    Security().GenerateSignature(id, data, sizeof data, sig);
    const std::string name = ZentorrSecurity::GetHashAlgName(id);
    // CRC32 and MD5 count as weak here, RMD160 and SHA1 do not. Changing that division means
    // changing this line as well.
    const int strong = id == SECURITY::HAN_RMD160 || id == SECURITY::HAN_SHA1 ? 1 : 0;
    EXPECT_EQ(Security().ValidateSignature(data, sizeof data, name.c_str(), sig.c_str(), key), strong)
        << name;
    Security().SetAllowWeakHashes(1);
    // The same signature passes once weak hashes are allowed, so the earlier refusal was due to
    // the policy and not to a bad signature.
    EXPECT_EQ(Security().ValidateSignature(data, sizeof data, name.c_str(), sig.c_str(), key), 1) << name;
    Security().SetAllowWeakHashes(0);
    // The hash name is compared exactly, so the lower-case form fails even for a signature really
    // made with SHA1.
    EXPECT_EQ(Security().ValidateSignature(data, sizeof data, "sha1", sig.c_str(), key), 0);
  }
  // A signature text that decodes to more than 256 bytes.
  EXPECT_EQ(Security().ValidateSignature(data, sizeof data, "SHA1", std::string(344, 'A').c_str(), key), 0);
  gcry_sexp_release(key);
}

TEST_F(SecurityFixture, TokensKeepTheCallersIdentityAndRefuseUnknownIds) {
  unsigned char data[] = "data";
  SecurityToken* token = new SecurityToken();
  // Identity and ENC are filled in beforehand and have to survive. HASH is filled in as well but
  // must be overwritten, since it has to name the algorithm used for the new signature.
  token->SetUUID("uuid:caller");
  token->SetENC("XYZ");
  token->SetHASH("old");
  Security().GenerateSecurityToken(SECURITY::HAN_RMD160, data, sizeof data, token);
  EXPECT_EQ(token->GetUUID(), "uuid:caller");
  EXPECT_EQ(token->GetENC(), "XYZ");
  EXPECT_EQ(token->GetHASH(), "RMD160");
  EXPECT_FALSE(token->GetSIG().empty());
  // The values just below and just above the named algorithms. The fault carries the number as
  // text, so a log shows which id was asked for.
  for (unsigned id : {0u, 6u}) {
    const zttest::Fault f = zttest::FaultFrom([&] {
      Security().GenerateSecurityToken(static_cast<SECURITY::HASH_ALG_ID>(id), data, sizeof data, token);
    });
    EXPECT_EQ(f.code, -1);
    EXPECT_EQ(f.msg, 0x130075C7u);
    EXPECT_EQ(f.params, std::vector<std::string>{std::to_string(id)});
  }
  // The overload without an algorithm also refuses a null token, and its fault names the argument
  // and the method.
  EXPECT_EQ(zttest::FaultFrom([&] { Security().GenerateSecurityToken(data, sizeof data, nullptr); }).params,
            (std::vector<std::string>{"tokenPtr", "ZentorrSecurity::GenerateSecurityToken"}));
  token->Release(-1);
}

namespace {

// A key query registered as an object: answers 770 in its own QueryInterface.
class KeyQuery : public Zentorr<DynamicRef<MultiLock>>, public IKeyQuery {
 public:
  // Takes over the key passed in and releases it in the destructor, so the caller must not release
  // it as well.
  explicit KeyQuery(gcry_sexp_t key) : m_key(key), m_answers(true) {}
  ~KeyQuery() override {
    if (m_key != nullptr) gcry_sexp_release(m_key);
  }
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  // Both forms of QueryInterface answer for IKeyQuery only while m_answers is set and otherwise
  // leave the request to the base class, so the test can make a registered object stop offering
  // the interface. The cast matters because the class has two bases, and the IKeyQuery part need
  // not start at the same address as the object.
  E_RESULT QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) override {
    if (id == IKeyQuery::kInterfaceId && m_answers) {
      *out = static_cast<IKeyQuery*>(this);
      return 1;
    }
    return Zentorr<DynamicRef<MultiLock>>::QueryInterface(id, out);
  }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (iid.IsEqual(IKeyQuery::Guid()) && m_answers) {
      *out = static_cast<IKeyQuery*>(this);
      return 1;
    }
    return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
  }
  int GetPublicKey(const char* udn, gcry_sexp_t* key) override {
    // Counts the calls, which is how the test can tell a fresh question from an answer out of the
    // cache. The UDN is ignored: the same key is given for any of them.
    ++calls;
    // Hands out a copy, so the caller can release what it got while m_key stays valid for the next
    // call.
    return ZentorrSecurity::CopyGCryptKey(m_key, key);
  }
  gcry_sexp_t m_key;
  bool m_answers;
  int calls = 0;
};

}  // namespace

TEST_F(SecurityFixture, ARegisteredKeyQueryComesFirstAndIsNotCached) {
  KeyQuery* query = new KeyQuery(LocalKey());
  // The refusals have different codes: -9 for a null object, -7 for an id other than the supported
  // one. Neither registers anything, so the valid call after them starts from an empty place.
  EXPECT_EQ(Security().RegisterInterface(770, nullptr), -9);
  EXPECT_EQ(Security().RegisterInterface(771, query), -7);
  EXPECT_EQ(Security().RegisterInterface(770, query), 1);
  // AddRef(0) changes nothing and returns the count: one reference from new and one held by the
  // registration make 2.
  EXPECT_EQ(query->AddRef(0), 2);
  gcry_sexp_t key = nullptr;
  EXPECT_EQ(Security().GetPublicKey("uuid:peer", &key), 1);
  gcry_sexp_release(key);
  EXPECT_EQ(Security().GetPublicKey("uuid:peer", &key), 1);
  gcry_sexp_release(key);
  // Two look-ups of the same UDN led to two calls, so the first answer was not stored.
  EXPECT_EQ(query->calls, 2);
  // An object that stops answering 770 makes every look-up fail.
  query->m_answers = false;
  // Asks for the process's own UDN, which the configuration could answer. It still fails, so a
  // registered query that gives no interface ends the look-up instead of passing it on.
  EXPECT_EQ(Security().GetPublicKey("uuid:security-test", &key), 0);
  query->m_answers = true;
  EXPECT_EQ(Security().UnregisterInterface(770, query), 1);
  // Back to the test's own reference, so unregistering gives up exactly the one that registering
  // took.
  EXPECT_EQ(query->AddRef(0), 1);
  // Without it, the own key comes from the configuration.
  EXPECT_EQ(Security().GetPublicKey("uuid:security-test", &key), 1);
  gcry_sexp_release(key);
  query->Release(-1);
}

TEST_F(SecurityFixture, TheKeyCacheKeeps256AndEvictsTheSmallestUdn) {
  gcry_sexp_t key = LocalKey();
  for (int i = 0; i < 256; ++i) {
    gcry_sexp_t copy = nullptr;
    // SetPublicKey is given a copy each time, which the test does not release afterwards. Passing
    // the same key in repeatedly would let several entries share one object.
    ASSERT_EQ(ZentorrSecurity::CopyGCryptKey(key, &copy), 1);
    // Starting at 1000 gives all the names four digits, k1000 to k1255, so their byte order is
    // also their numeric order and k1000 is certain to be the smallest.
    Security().SetPublicKey(("uuid:k" + std::to_string(1000 + i)).c_str(), copy, 0);
  }
  gcry_sexp_t copy = nullptr;
  ZentorrSecurity::CopyGCryptKey(key, &copy);
  // Full: storing one more evicts the smallest UDN in byte order, not the
  // oldest entry and not the new one ("uuid:0" sorts first: digits before
  // letters).
  Security().SetPublicKey("uuid:0", copy, 0);
  gcry_sexp_t found = nullptr;
  // The new key was stored after room had been made. Had it gone in first, it would have been the
  // smallest name itself and been thrown out at once.
  EXPECT_EQ(Security().GetPublicKey("uuid:0", &found), 1);
  gcry_sexp_release(found);
  // Exactly one entry has gone: k1000 is missing and its neighbour k1001 is still there.
  EXPECT_EQ(Security().GetPublicKey("uuid:k1000", &found), 0);
  EXPECT_EQ(Security().GetPublicKey("uuid:k1001", &found), 1);
  gcry_sexp_release(found);
  // A permanent key outlives ClearCache(0), not ClearCache(1).
  ZentorrSecurity::CopyGCryptKey(key, &copy);
  Security().SetPublicKey("uuid:perm", copy, 1);
  // Empties the cache of ordinary keys, as the look-up of k1001 shows, while the key stored with 1
  // as the last argument stays.
  Security().ClearCache(0);
  EXPECT_EQ(Security().GetPublicKey("uuid:k1001", &found), 0);
  EXPECT_EQ(Security().GetPublicKey("uuid:perm", &found), 1);
  gcry_sexp_release(found);
  Security().ClearCache(1);
  EXPECT_EQ(Security().GetPublicKey("uuid:perm", &found), 0);
  EXPECT_EQ(
      zttest::FaultFrom([&] { Security().SetPublicKey("", static_cast<gcry_sexp_t>(nullptr), 0); }).params,
      (std::vector<std::string>{"uuid", "ZentorrSecurity::SetPublicKey"}));
  gcry_sexp_release(key);
}

TEST_F(SecurityFixture, TheConfigurationFileIsOwnerOnlyAndReadsBack) {
  zttest::TempDir tmp("ztsec");
  const std::string file = tmp.Path("Config.xml");
  ASSERT_EQ(Security().ToFile(file.c_str(), "security", 1), 1);
  struct stat st = {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // The mask drops the file type and leaves the permission bits. The file holds a private key, so
  // group and others must get no access, whatever the umask of the process.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  cptest::Held<ExportedPublicKey> before(new ExportedPublicKey());
  cptest::Held<ExportedPublicKey> after(new ExportedPublicKey());
  ASSERT_EQ(Security().GetLocalKeyPair(nullptr, before.ptr), 1);
  // New keys reset the mode to 0: it reads back with bit 2.
  Security().SetUUID("uuid:other");
  // The identity was changed after saving, so the file can show which values it brings back: the
  // key pair is read, while the new UUID stays in force.
  ASSERT_EQ(Security().FromFile(file.c_str(), "security"), 1);
  EXPECT_EQ(Security().GetMode(), 2u);
  EXPECT_EQ(Security().GetUUID(), "uuid:other");
  ASSERT_EQ(Security().GetLocalKeyPair(nullptr, after.ptr), 1);
  EXPECT_EQ(*before.ptr == *after.ptr, 1);
  // A section without it, or a missing file, leaves things as they are.
  EXPECT_EQ(Security().FromFile(file.c_str(), "nothing"), 0);
  EXPECT_EQ(Security().FromFile(tmp.Path("missing.xml").c_str(), "security"), 0);
  // An empty file name is a failure reported as 0, not a fault.
  EXPECT_EQ(Security().ToFile("", "security", 0), 0);
  std::string signedText = kRequest;
  EXPECT_EQ(Security().InsertSecurityPragma(signedText), 1);
  // A message signed now names the identity set after the save, so the UUID kept by the object is
  // also the one that goes into tokens.
  EXPECT_NE(signedText.find("UUID=uuid:other;"), std::string::npos);
}

TEST_F(SecurityFixture, RegisteredWithAKeyServerKeyTurnsValidationOn) {
  ExportedPublicKey* server = new ExportedPublicKey();
  // Uses the process's own public key as the key server's. The test needs a valid key in that
  // place; whose it is makes no difference to the result.
  Security().GetLocalKeyPair(nullptr, server);
  Security().SetKeyServerUdn("uuid:sm");
  Security().SetKeyServerPublicKey(server);
  Buffer b(kRequest);
  // Key server and key are set, yet the unsigned message passes, since neither of them turns
  // validation on before registration. The buffer is not altered, so the same one can be used
  // again below.
  EXPECT_EQ(ZentorrSecurity::UpnpSecurityCallback(UPNP_SECURITY_INCOMING_MESSAGE, &b.m, &Security()), 0);
  Security().SetRegistered(1);
  // The same message is refused now although Enable was not called; registration together with the
  // held key is enough.
  EXPECT_EQ(ZentorrSecurity::UpnpSecurityCallback(UPNP_SECURITY_INCOMING_MESSAGE, &b.m, &Security()),
            UPNP_E_BAD_HTTPMSG);
  // The key server's key is served from the configuration.
  gcry_sexp_t key = nullptr;
  EXPECT_EQ(Security().GetPublicKey("uuid:sm", &key), 1);
  gcry_sexp_release(key);
  Security().SetRegistered(0);
  server->Release(-1);
}

// A key server's key is the pinned one only with both its numbers: another
// exponent under the same modulus is another key. Without a pin of its own,
// the key server's key already held is the pin.
TEST_F(SecurityFixture, APinnedKeyServerKeyMatchesOnlyWithBothItsNumbers) {
  // The modulus in the library's standard form, with the zero byte that a set top bit
  // takes, as a key comes back from the configuration's S-expression.
  const char* n = "AN6tvu8=";
  const char* e = "AQAB";
  auto key = [](const char* modulus, const char* exponent) {
    // Builds a key from its two base64 numbers. The caller owns the result and has to release it.
    ExportedPublicKey* made = new ExportedPublicKey();
    EXPECT_EQ(made->FromBase64(modulus, exponent), 1) << modulus << " " << exponent;
    return made;
  };
  // Apart from the first, each row changes one number and keeps the other. "AQABAQ==" begins with
  // all of "AQAB", so a comparison that stops at the end of the shorter value would accept it.
  const struct {
    const char* n;
    const char* e;
    int matches;
  } kCases[] = {{n, e, 1},      {n, "AQAC", 0},     {n, "AQABAQ==", 0},
                {n, "AQ==", 0}, {"AN6tvu4=", e, 0}, {"AN6tvu8B", e, 0}};
  ExportedPublicKey* pinned = key(n, e);
  // With neither a pin nor a held key server's key, there is nothing to compare with and a key is
  // accepted as it comes.
  EXPECT_EQ(Security().MatchesPinnedKeyServerKey(pinned), 1) << "nothing pinned yet";
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "the held key server's key" : "the pinned key");
    if (held) {
      // The pin from the first pass has to go before the held key is tried; otherwise it would
      // still decide, and the second pass would repeat the first.
      Security().SetPinnedKeyServerKey(nullptr);
      Security().SetKeyServerUdn("uuid:sm");
      Security().SetKeyServerPublicKey(pinned);
    } else {
      Security().SetPinnedKeyServerKey(pinned);
    }
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(c.n) + " " + c.e);
      ExportedPublicKey* candidate = key(c.n, c.e);
      EXPECT_EQ(Security().MatchesPinnedKeyServerKey(candidate), c.matches);
      candidate->Release(-1);
    }
    // With something to compare against, a missing key does not match, unlike the case at the
    // start where nothing was pinned.
    EXPECT_EQ(Security().MatchesPinnedKeyServerKey(nullptr), 0);
  }
  pinned->Release(-1);
}

// An action handler learns its request's signer from the record the check
// left on its thread; every later check replaces it, a failed one with an
// empty record, so a refused or unchecked message never inherits a signer.
TEST_F(SecurityFixture, TheCheckLeavesTheVerifiedSignerOnItsThread) {
  Buffer own(kRequest);
  ASSERT_EQ(Security().InsertSecurityPragma(&own.m), 1);
  // The identity is changed just long enough to sign one message under the peer's name, then
  // changed back. Both messages are therefore signed with the same private key and differ in the
  // UUID of their tokens.
  Security().SetUUID("uuid:security-peer");
  Buffer peer(kRequest);
  ASSERT_EQ(Security().InsertSecurityPragma(&peer.m), 1);
  Security().SetUUID("uuid:security-test");
  // Stores this process's public key under the peer's name, since that is the key the peer's
  // message was signed with. The cache takes over the S-expression that LocalKey returns.
  Security().SetPublicKey("uuid:security-peer", LocalKey(), 0);
  const std::string peerText = peer.Str();
  Security().Enable(1);

  ASSERT_EQ(Security().ValidateSecurityPragma(&own.m), 1);
  ZentorrSecurity::VerifiedSender sender = ZentorrSecurity::GetVerifiedSender();
  EXPECT_EQ(sender.verified, 1);
  // 1 for the own identity, whose key comes from the configuration, and 0 below for the peer,
  // whose key was stored in the cache. The key itself is the same in both cases, so the flag tells
  // where it was found and not what it is.
  EXPECT_EQ(sender.systemKey, 1);
  EXPECT_EQ(sender.uuid, "uuid:security-test");

  ASSERT_EQ(Security().ValidateSecurityPragma(&peer.m), 1);
  sender = ZentorrSecurity::GetVerifiedSender();
  EXPECT_EQ(sender.verified, 1);
  EXPECT_EQ(sender.systemKey, 0);
  EXPECT_EQ(sender.uuid, "uuid:security-peer");

  // Another thread sees nothing of this thread's record.
  std::thread([] { EXPECT_EQ(ZentorrSecurity::GetVerifiedSender().verified, 0); }).join();

  std::string tampered = peerText;
  // Alters the last byte of the body and leaves the token whole: the peer is named and its key is
  // held, but the signature does not fit.
  tampered[tampered.size() - 1] = static_cast<char>(tampered.back() ^ 0x01);
  Buffer bad(tampered);
  EXPECT_EQ(Security().ValidateSecurityPragma(&bad.m), 0);
  sender = ZentorrSecurity::GetVerifiedSender();
  EXPECT_EQ(sender.verified, 0);
  EXPECT_EQ(sender.uuid, "");

  // With validation off the hook accepts without verifying anybody.
  Buffer again(peerText);
  // Puts a verified sender on record again. After the failed check the record was empty, and the
  // last expectation would hold even if the hook cleared nothing.
  ASSERT_EQ(Security().ValidateSecurityPragma(&again.m), 1);
  Security().Disable();
  Buffer unchecked(peerText);
  EXPECT_EQ(ZentorrSecurity::UpnpSecurityCallback(UPNP_SECURITY_INCOMING_MESSAGE, &unchecked.m, &Security()),
            0);
  EXPECT_EQ(ZentorrSecurity::GetVerifiedSender().verified, 0);
}

TEST_F(SecurityFixture, AcceptingUnverifiedPassesOnlyWhatNoHeldKeyCanJudge) {
  Buffer reference(kRequest);
  ASSERT_EQ(Security().InsertSecurityPragma(&reference.m), 1);
  const std::string signedText = reference.Str();
  std::string stranger = signedText;
  // Both names are 18 characters long, so the token keeps its length and form and differs only in
  // naming somebody for whom no key is held.
  stranger.replace(stranger.find("uuid:security-test"), 18, "uuid:stranger-key1");
  std::string tampered = signedText;
  tampered[tampered.size() - 1] = 'X';
  std::string malformed = signedText;
  // Renames the field without changing the length, so the braces are still in place but the token
  // has no SIG any more.
  malformed.replace(malformed.find("SIG="), 4, "SIX=");
  // The refusing column serves twice: it is also the verified flag expected in both passes, since
  // accepting an unsigned message or an unknown signer must not record a sender.
  const struct {
    const char* what;
    std::string text;
    int refusing;   // the default
    int accepting;  // with unverified callers accepted
  } kCases[] = {
      {"unsigned", kRequest, 0, 1},
      {"a key not held here", stranger, 0, 1},
      {"a held key that fails", tampered, 0, 0},
      {"a token that does not parse", malformed, 0, 0},
      {"a held key that holds", signedText, 1, 1},
  };
  Security().Enable(1);
  for (const bool accept : {false, true}) {
    // Changes the result for the first two cases only, where there is no signature or no key to
    // judge it by. A held key that says no, or a broken token, stays refused.
    Security().SetAcceptUnverified(accept);
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(c.what) + (accept ? " accepting" : " refusing"));
      Buffer b(c.text);
      EXPECT_EQ(Security().ValidateSecurityPragma(&b.m), accept ? c.accepting : c.refusing);
      // Only a held key's good signature names a sender.
      EXPECT_EQ(ZentorrSecurity::GetVerifiedSender().verified, c.refusing);
    }
  }
  // SetUp does not set this switch, so it is put back here for the tests that follow.
  Security().SetAcceptUnverified(false);
}
