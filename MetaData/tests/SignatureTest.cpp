// SignatureTest.cpp: frame signatures made by an independent signer, the digest coverage by codec, and
// refusals.
#include "StreamMetadata/MetaDataParser.h"
#include "StreamMetadata/VarnoSecurity.h"

#include "Signer.h"
#include "TestFrames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace VarnoAPI;
using namespace testframes;
using VARNO_SECURITY::Digest;

namespace {

std::string Token(const std::string& hash, const std::string& sig) {
  return "{UUID=6F1D2A3B;HASH=" + hash + ";ENC=NONE;SIG=" + sig + ";}";
}

// An MPEG-4 frame: headers, a VOP, then the security block in user data.
struct Mpeg4Frame {
  Bytes headers = Hex("00 00 01 B0 01 00 00 01 B5 09");
  Bytes vop = Hex("00 00 01 B6 10 20 30 40 50 60 70 80 90 A0");

  Bytes Prefix() const {
    Bytes b = headers;
    Append(b, vop);
    return b;
  }
  Bytes With(const std::string& token) const {
    Bytes b = Prefix();
    Append(b, Hex("00 00 01 B2"));
    Append(b, SecurityBlock(token));
    return b;
  }
};

// An H.264 frame: SEI with a time-stamp block, SEI with the security block, a slice.
struct H264Frame {
  Bytes meta = Block("VRNO", Section(640, TimestampData(1700000000, 5, 0, 0)));
  Bytes slice = Hex("65 88 84 00 33 FF 12 34 56 78 9A");

  static Bytes Sei(const Bytes& block) {
    Bytes b = Hex("00 00 00 01 06 05");
    b.push_back(static_cast<unsigned char>(block.size() + 16));
    Append(b, Hex("15 05 A8 A8 AF 94 4B B4 BD 9E 65 71 83 66 25 AE"));
    Append(b, block);
    return b;
  }
  Bytes With(const std::string& token, bool withMeta = true) const {
    Bytes b = withMeta ? Sei(meta) : Bytes();
    Append(b, Sei(SecurityBlock(token)));
    Append(b, Hex("00 00 00 01"));
    Append(b, slice);
    return b;
  }
};

size_t FindText(const Bytes& b, const std::string& text, size_t from = 0) {
  const std::string s(b.begin(), b.end());
  return s.find(text, from);
}

class SignatureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_signer = new Signer(); }
  static void TearDownTestSuite() {
    delete s_signer;
    s_signer = nullptr;
  }
  void SetUp() override {
    if (!s_signer->Ready()) GTEST_SKIP() << "openssl or python3 is missing: no independent signer";
  }

  bool Verify(const Bytes& bytes, const std::string& n, const std::string& e) {
    Frame frame(bytes);
    parser.SetData(frame.Data(), frame.Size());
    return parser.VerifySignature(n, e);
  }
  bool Verify(const Bytes& bytes) {
    return Verify(bytes, s_signer->ModulusBase64(), s_signer->ExponentBase64());
  }

  // The bytes a signature over an MPEG-4 frame's VOP covers.
  static Bytes VopCovered(const Mpeg4Frame& f) { return f.vop; }

  static Signer* s_signer;
  MetaDataParser parser;
};

Signer* SignatureTest::s_signer = nullptr;

}  // namespace

TEST_F(SignatureTest, Mpeg4FramesVerifyOverEitherCandidate) {
  const Mpeg4Frame f;
  for (const char* hash : {"SHA256", "SHA1", "MD5"}) {
    SCOPED_TRACE(hash);
    std::string algorithm(hash);
    for (char& c : algorithm) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The VOP candidate, then the whole prefix: both are tried.
    const std::string overVop = s_signer->Sign(algorithm, VopCovered(f));
    const std::string overPrefix = s_signer->Sign(algorithm, f.Prefix());
    ASSERT_FALSE(overVop.empty());
    EXPECT_TRUE(Verify(f.With(Token(hash, overVop))));
    EXPECT_TRUE(Verify(f.With(Token(hash, overPrefix))));
  }
}

TEST_F(SignatureTest, TamperedFramesAndOtherKeysFail) {
  const Mpeg4Frame f;
  const std::string sig = s_signer->Sign("sha256", f.Prefix());
  Bytes frame = f.With(Token("SHA256", sig));
  ASSERT_TRUE(Verify(frame));
  for (const size_t at : {size_t{0}, size_t{12}, f.Prefix().size() - 1}) {
    SCOPED_TRACE(at);
    Bytes tampered = frame;
    tampered[at] ^= 0x01;
    EXPECT_FALSE(Verify(tampered));
  }
  // Another key does not verify it.
  Signer other;
  ASSERT_TRUE(other.Ready());
  EXPECT_FALSE(Verify(frame, other.ModulusBase64(), other.ExponentBase64()));
  // A modulus that is no Base64 gives false.
  EXPECT_FALSE(Verify(frame, "!!not base64!!", s_signer->ExponentBase64()));
  EXPECT_FALSE(Verify(frame, "", s_signer->ExponentBase64()));
}

TEST_F(SignatureTest, VopAfterTheSecurityBlockLeavesOnlyThePrefix) {
  Mpeg4Frame f;
  f.vop = Hex("11 22 33");  // no VOP start code before the block
  Bytes prefix = f.Prefix();
  const std::string sig = s_signer->Sign("sha256", prefix);
  Bytes frame = f.With(Token("SHA256", sig));
  Append(frame, Hex("00 00 01 B6 44 55"));
  EXPECT_TRUE(Verify(frame));
}

TEST_F(SignatureTest, H264FramesCoverTheSliceAndTheMetadata) {
  const H264Frame f;
  // The covered bytes depend on the security block's own size byte, so the
  // frame is built once with a placeholder to find where things lie.
  const std::string placeholder(172, 'A');
  const Bytes probe = f.With(Token("SHA256", placeholder));
  const size_t vrno = FindText(probe, "VRNO");
  const size_t vrns = FindText(probe, "VRNS");
  ASSERT_LT(vrno, vrns);
  Bytes covered = f.slice;
  covered.insert(covered.end(), probe.begin() + static_cast<long>(vrno),
                 probe.begin() + static_cast<long>(vrns));
  const std::string sig = s_signer->Sign("sha256", covered);
  ASSERT_EQ(sig.size(), placeholder.size());  // same token length: same layout
  const Bytes frame = f.With(Token("SHA256", sig));
  EXPECT_TRUE(Verify(frame));

  Bytes tamperedSlice = frame;
  tamperedSlice.back() ^= 0x80;
  EXPECT_FALSE(Verify(tamperedSlice));
  Bytes tamperedMeta = frame;
  tamperedMeta[vrno + 10] ^= 0x01;
  EXPECT_FALSE(Verify(tamperedMeta));

  // Without a metadata block in front there is no digest.
  EXPECT_FALSE(Verify(f.With(Token("SHA256", sig), false)));
}

TEST_F(SignatureTest, RefusesSignaturesZeroOneAndAtOrAboveTheModulus) {
  // CRC-32 digests are four bytes, so a frame can be made whose digest is 0
  // or 1, the values that raw RSA maps onto themselves under every key.
  for (const uint32_t value : {0u, 1u}) {
    SCOPED_TRACE(value);
    Bytes prefix = Text("frame bytes without any start code");
    Append(prefix, s_signer->ForgeCrc(prefix, value));
    ASSERT_EQ(prefix.size(), 38u);
    const Digest digest =
        VARNO_SECURITY::VarnoSecurity::CreateDigest(VARNO_SECURITY::HASH_CRC32, prefix.data(), 38);
    ASSERT_EQ(digest.GetDigestLength(), 4u);
    EXPECT_EQ(Bytes(digest.GetDigestBytes(), digest.GetDigestBytes() + 4),
              Hex(value ? "00000001" : "00000000"));
    Bytes frame = prefix;
    Append(frame, Hex("00 00 01 B2"));
    Append(frame, SecurityBlock(Token("CRC32", s_signer->Integer(std::to_string(value)))));
    EXPECT_FALSE(Verify(frame));
  }
  // s + n is the same residue: refused although libgcrypt might accept it.
  const Mpeg4Frame f;
  const std::string plus = s_signer->Sign("sha256", f.Prefix(), true);
  EXPECT_FALSE(Verify(f.With(Token("SHA256", plus))));
}

TEST_F(SignatureTest, TokensThatAreAmbiguousOrIncompleteFail) {
  const Mpeg4Frame f;
  const std::string sig = s_signer->Sign("sha256", f.Prefix());
  ASSERT_TRUE(Verify(f.With(Token("SHA256", sig))));
  const std::string kTokens[] = {
      Token("SHA256", sig) + ";SIG=AAAA;",                               // a second SIG behind the token
      "{UUID=a;HASH=SHA256;ENC=NONE;SIG=" + sig + ";SIG=" + sig + ";}",  // SIG twice
      "{UUID=a;HASH=SHA256;HASH=MD5;ENC=NONE;SIG=" + sig + ";}",         // HASH twice
      "{UUID=a;UUID=b;HASH=SHA256;ENC=NONE;SIG=" + sig + ";}",
      "{UUID=a;HASH=SHA256;ENC=x;ENC=y;SIG=" + sig + ";}",
      "{UUID=a;HASH=SHA512;ENC=NONE;SIG=" + sig + ";}",  // no such algorithm here
      "{UUID=a;HASH=;ENC=NONE;SIG=" + sig + ";}",
      "{UUID=a;HASH=SHA256;ENC=NONE;}",                 // no signature
      "{UUID=a;HASH=SHA256;ENC=NONESIG=" + sig + ";}",  // "SIG=" inside a value
      "{UUID=a;HASH=SHA256;ENC=NONE;SIG=" + sig + "!;}",
  };
  for (const std::string& token : kTokens) {
    SCOPED_TRACE(token.substr(0, 60));
    EXPECT_FALSE(Verify(f.With(token)));
  }
  Frame frame(f.With(kTokens[8]));
  parser.SetData(frame.Data(), frame.Size());
  EXPECT_FALSE(parser.HasSignature());
  EXPECT_EQ(parser.GetTokenEnc(), "NONESIG=" + sig);
}

TEST(DigestTest, UnknownAlgorithmNeverFinalises) {
  Digest none(VARNO_SECURITY::HASH_NONE);
  none.HashBytes(reinterpret_cast<const unsigned char*>("abc"), 3);
  EXPECT_EQ(none.Finalize(), -1);
  EXPECT_EQ(none.GetDigestBytes(), nullptr);
  EXPECT_EQ(VARNO_SECURITY::HashTypeFromName("sha256"), VARNO_SECURITY::HASH_NONE);
  EXPECT_EQ(VARNO_SECURITY::HashTypeFromName("RMD160"), VARNO_SECURITY::HASH_RMD160);
  EXPECT_EQ(VARNO_SECURITY::HashTypeFromName("CRC32"), VARNO_SECURITY::HASH_CRC32);
  const unsigned char sig[1] = {1};
  EXPECT_FALSE(VARNO_SECURITY::VarnoSecurity::VerifySig("AQAB", "AQAB", none, sig, 1));
}

TEST(DigestTest, CopiesCarryTheirOwnDigestBytes) {
  const unsigned char abc[] = {'a', 'b', 'c'};
  std::unique_ptr<Digest> original(new Digest(VARNO_SECURITY::HASH_SHA256));
  original->HashBytes(abc, 3);
  Digest running(*original);  // copied before finalising: the state goes along
  ASSERT_EQ(original->Finalize(), 0);
  Digest finished(*original);
  const Bytes expected = Hex("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  original.reset();  // the copies outlive the original's handle
  ASSERT_NE(finished.GetDigestBytes(), nullptr);
  EXPECT_EQ(Bytes(finished.GetDigestBytes(), finished.GetDigestBytes() + 32), expected);
  ASSERT_EQ(running.Finalize(), 0);
  EXPECT_EQ(Bytes(running.GetDigestBytes(), running.GetDigestBytes() + 32), expected);
  Digest assigned(VARNO_SECURITY::HASH_MD5);
  assigned = finished;
  EXPECT_EQ(assigned.GetDigestLength(), 32u);
  EXPECT_EQ(Bytes(assigned.GetDigestBytes(), assigned.GetDigestBytes() + 32), expected);
}
