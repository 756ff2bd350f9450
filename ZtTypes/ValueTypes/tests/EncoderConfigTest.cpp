// EncoderConfigTest.cpp: encoder and decoder configurations: relay-follow maps, shared serial settings made
// through the loader, XML forms and copies.
#include "System/DecoderConfig.h"
#include "System/EncoderConfig.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"
#include "ZtTesting/LibMap.h"
#include "ZtTesting/LogCapture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using vttest::New;
using vttest::SlotOf;

namespace {

// In outline form attributes stand in brackets, children in parentheses, and an element without
// content is a bare name. Several tests compare against this text, so a changed default has to be
// changed here too.
const char kEncoderDefaults[] =
    "relayFollow[configurable=1](alarm[id=0]=0 alarm[id=1]=0 alarm[id=2]=0) serial(bps=2400 databits=8 "
    "stopbits=1 parity=0 portname=/dev/ttyS0) dualStreams=1 watermark=2 hashAlgId=2";
// Compared with the encoder's form this one has a language, empty at first, and lacks the
// configurable attribute, the port name and the three elements after serial.
const char kDecoderDefaults[] =
    "language relayFollow(alarm[id=0]=0 alarm[id=1]=0 alarm[id=2]=0) serial(bps=2400 databits=8 stopbits=1 "
    "parity=0)";

// Only the two attributes named here are asked for in the outline.
std::string Form(IXMLSerializable& config) { return vttest::Outline(config, {"configurable", "id"}); }

// The library map is needed for every configuration made here, because the constructors obtain
// their serial settings through the loader.
class EncoderConfigTest : public zttest::LibMapFixture {};

}  // namespace

// Code built against these classes calls virtual methods by position. Inserting or moving a
// declaration would make such callers reach a different method without any error, so the list
// below has to follow the declared order exactly.
TEST(EncoderConfigSlotsTest, OperationsKeepTheirDeclaredOrder) {
  using E = EncoderConfig;
  // The casts pick one overload each, since the address of an overloaded method is otherwise
  // ambiguous. Their order among themselves counts as well.
  vttest::ExpectOwnSlots(
      {SlotOf(&E::SetMediaSigning),
       SlotOf(&E::GetMediaSigning),
       SlotOf(&E::SetHashAlgId),
       SlotOf(&E::GetHashAlgId),
       SlotOf(&E::SetRelayFollowConfigurable),
       SlotOf(&E::IsRelayFollowConfigurable),
       SlotOf(&E::SetRelayFollow),
       SlotOf(&E::GetRelayFollow),
       SlotOf(&E::SetDualStream),
       SlotOf(&E::GetDualStream),
       SlotOf(static_cast<void (E::*)(CommSettings*)>(&E::SetSerial)),
       SlotOf(static_cast<void (E::*)(SERIAL::BPS, SERIAL::DATA_BITS, SERIAL::PARITY, SERIAL::STOP_BITS)>(
           &E::SetSerial)),
       SlotOf(static_cast<CommSettings* (E::*)()>(&E::GetSerial)),
       SlotOf(static_cast<void (E::*)(SERIAL::BPS*, SERIAL::DATA_BITS*, SERIAL::PARITY*, SERIAL::STOP_BITS*)>(
           &E::GetSerial)),
       SlotOf(&E::Clear),
       SlotOf(&E::ToStr),
       SlotOf(&E::ToXML),
       SlotOf(&E::FromXML),
       SlotOf(&E::operator==),
       SlotOf(&E::operator=),
       SlotOf(&E::Assign),
       SlotOf(&E::Compare),
       SlotOf(static_cast<EncoderConfig* (E::*)(EncoderConfig&)>(&E::Clone)),
       SlotOf(static_cast<EncoderConfig* (E::*)()>(&E::Clone))});
  using D = DecoderConfig;
  // The order is the decoder's own and cannot be derived from the encoder's: here Assign comes
  // before ToStr, there it follows the operators.
  vttest::ExpectOwnSlots({SlotOf(&D::SetLanguage), SlotOf(&D::GetLanguage), SlotOf(&D::SetRelayFollow),
                          SlotOf(&D::GetRelayFollow), SlotOf(&D::SetSerial), SlotOf(&D::GetSerial),
                          SlotOf(&D::Clear), SlotOf(&D::Assign), SlotOf(&D::ToStr), SlotOf(&D::ToXML),
                          SlotOf(&D::FromXML)});
}

// Inputs other than 0 to 2 live in the map: the getter adds them, Clear
// keeps them, Compare sees them, the writer leaves them out.
TEST_F(EncoderConfigTest, RelayFollowMapKeepsOtherInputsUnwritten) {
  New<EncoderConfig> config;
  EXPECT_EQ(Form(*config), kEncoderDefaults);
  New<EncoderConfig> copy;
  // Compare answers 1 for equal and 0 for different, not a sort order.
  EXPECT_EQ(copy->Compare(*config), 1);
  // Input 5 leaves the written form as it was, yet the comparison turns to 0. Equal XML therefore
  // does not mean equal objects.
  config->SetRelayFollow(static_cast<EncoderConfig::ALARM>(5), 1);
  EXPECT_EQ(Form(*config), kEncoderDefaults);
  EXPECT_EQ(copy->Compare(*config), 0);
  config->Clear();
  EXPECT_EQ(config->GetRelayFollow(static_cast<EncoderConfig::ALARM>(5)), 1);
  // A read through the getter adds the key with 0, and that alone makes the
  // copies differ.
  EXPECT_EQ(copy->GetRelayFollow(static_cast<EncoderConfig::ALARM>(7)), 0);
  // A fresh object differs from the copy merely because the copy now holds key 7 with value 0.
  New<EncoderConfig> third;
  EXPECT_EQ(third->Compare(*copy), 0);
  config->SetRelayFollow(EncoderConfig::ALARM_2, 1);
  EXPECT_NE(Form(*config).find("alarm[id=1]=1"), std::string::npos);
}

// Alarms are found at any depth below relayFollow, as the one inside x shows, and one without an
// id is skipped. An id that is not a number counts as 0, so the value 4 lands on the first input.
// Values are stored as read, -3 included.
TEST_F(EncoderConfigTest, ReaderTakesAlarmsByIdAndKeepsAnAbsentFlag) {
  const struct {
    const char* xml;
    int follow0;
    int follow1;
    int configurable;
    int hashAlgId;
  } kCases[] = {
      {"<relayFollow><alarm id=\"1\">1</alarm><alarm>1</alarm></relayFollow>", 0, 1, 1, 2},
      {"<relayFollow configurable=\"0\"><x><alarm id=\"0\">-3</alarm></x></relayFollow>", -3, 0, 0, 2},
      {"<relayFollow configurable=\"true\"><alarm id=\"x\">4</alarm></relayFollow>", 4, 0, 0, 2},
      {"<relayFollow configurable=\"1\"/><hashAlgId>0</hashAlgId>", 0, 0, 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<EncoderConfig> config;
    // A value of 5 beforehand shows what the reader does to the flag: without the attribute it
    // ends as 1, and the text "true" is not a number and gives 0.
    config->SetRelayFollowConfigurable(5);
    EXPECT_EQ(vttest::Read(*config, c.xml), 1);
    EXPECT_EQ(config->GetRelayFollow(EncoderConfig::ALARM_1), c.follow0);
    EXPECT_EQ(config->GetRelayFollow(EncoderConfig::ALARM_2), c.follow1);
    EXPECT_EQ(config->IsRelayFollowConfigurable(), c.configurable);
    EXPECT_EQ(config->GetHashAlgId(), c.hashAlgId);
  }
  // An id read unsigned keeps its 32 bits.
  New<EncoderConfig> config;
  ASSERT_EQ(vttest::Read(*config, "<relayFollow><alarm id=\"4294967295\">6</alarm></relayFollow>"), 1);
  // 4294967295 and -1 have the same 32 bits, so the value is found under the key -1.
  EXPECT_EQ(config->GetRelayFollow(static_cast<EncoderConfig::ALARM>(-1)), 6);
}

// The serial settings are the held object itself: a setter adopts the
// caller's reference, Assign copies into it, Clear replaces it.
TEST_F(EncoderConfigTest, SerialSettingsAreSharedWithTheirHolders) {
  New<EncoderConfig> config;
  // GetSerial returns the held object with a reference added for the caller, who has to release it
  // or hand it on.
  CommSettings* held = config->GetSerial();
  // AddRef(0) changes nothing and just reports the count: one reference for the configuration and
  // one for this test.
  EXPECT_EQ(held->AddRef(0), 2);
  New<EncoderConfig> other;
  other->SetSerial(static_cast<SERIAL::BPS>(9600), static_cast<SERIAL::DATA_BITS>(7),
                   static_cast<SERIAL::PARITY>(1), static_cast<SERIAL::STOP_BITS>(2));
  other->SetDualStream(static_cast<ZENTORR::_TRI_STATE_CONFIG>(0));
  config->Assign(*other);
  // Read through the pointer fetched before Assign. The new speed shows up here, so Assign filled
  // the existing object and did not exchange it.
  EXPECT_EQ(held->GetBPS(), 9600);
  EXPECT_EQ(held->GetParity(), 1);
  EXPECT_EQ(held->GetStopBits(), 2);
  EXPECT_EQ(config->Compare(*other), 1);
  EXPECT_EQ(*config == *other, 1);

  config->Clear();
  // Clear lets go of the old settings and puts new ones in their place. The count falls from 2 to
  // 1 and the old object keeps its 9600, while the configuration is back at 2400.
  EXPECT_EQ(held->AddRef(0), 1);
  EXPECT_EQ(held->GetBPS(), 9600);
  SERIAL::BPS bps = SERIAL::BPS_2400;
  SERIAL::PARITY parity = SERIAL::PARITY_NONE;
  // Null may be passed for each value that is not wanted.
  config->GetSerial(&bps, nullptr, &parity, nullptr);
  EXPECT_EQ(bps, 2400);

  // The caller's reference becomes the object's: no reference is added.
  config->SetSerial(held);
  // The reference held by the test now belongs to the configuration, so the test must not release
  // it any more.
  EXPECT_EQ(held->AddRef(0), 1);
  config->GetSerial(&bps, nullptr, &parity, nullptr);
  EXPECT_EQ(bps, 9600);
  EXPECT_EQ(parity, 1);
  // Handing back the held object itself keeps it alive.
  CommSettings* again = config->GetSerial();
  config->SetSerial(again);
  // GetSerial raised the count to 2, and the setter took over that reference and dropped the one
  // it had, which leaves 1. Releasing the old object before taking the new one would be dangerous
  // only without the caller's extra reference.
  EXPECT_EQ(again->AddRef(0), 1);
  EXPECT_EQ(again->GetBPS(), 9600);
}

TEST_F(EncoderConfigTest, RefusalsChangeNothing) {
  New<EncoderConfig> config;
  // The refusal is an exception that names the argument, the method and the class. It has to come
  // before the field is touched, which the next check confirms.
  vttest::ExpectInvalidArg([&] { config->SetHashAlgId(SECURITY::HASH_ALG_NONE); }, "option",
                           "EncoderConfig::SetHashAlgId", "EncoderConfig");
  EXPECT_EQ(config->GetHashAlgId(), SECURITY::HASH_ALG_SHA1);
  config->SetHashAlgId(SECURITY::HASH_ALG_SHA256);
  EXPECT_EQ(config->GetHashAlgId(), 5);
  CommSettings* held = config->GetSerial();
  vttest::ExpectInvalidArg([&] { config->SetSerial(static_cast<CommSettings*>(nullptr)); }, "settings",
                           "EncoderConfig::SetSerial", "EncoderConfig");
  // Fetched again to show that the refused null did not replace the settings. Each of the two
  // calls added a reference, hence the two releases.
  CommSettings* still = config->GetSerial();
  EXPECT_EQ(still, held);
  still->Release(-1);
  held->Release(-1);
}

// The reader starts from a cleared object with fresh serial settings, which
// then read without resetting; a copy is an object of its own.
TEST_F(EncoderConfigTest, XmlRoundTripAndClones) {
  New<EncoderConfig> config;
  config->SetRelayFollow(EncoderConfig::ALARM_3, 1);
  config->SetRelayFollowConfigurable(0);
  config->SetMediaSigning(static_cast<SECURITY::WATERMARK_OPTION>(3));
  // The parity of -1 survives the encoder's round trip, in contrast to the decoder's further down.
  config->SetSerial(static_cast<SERIAL::BPS>(4800), static_cast<SERIAL::DATA_BITS>(8),
                    static_cast<SERIAL::PARITY>(-1), static_cast<SERIAL::STOP_BITS>(1));
  std::string text;
  ASSERT_EQ(config->ToStr("encoderConfig", text), 1);
  New<EncoderConfig> back;
  // A value that is not in the text, so that the comparison fails unless the read replaces it.
  back->SetDualStream(static_cast<ZENTORR::_TRI_STATE_CONFIG>(9));
  ASSERT_EQ(zttest::ReadXml(text, *back), 1);
  EXPECT_EQ(back->Compare(*config), 1);
  EXPECT_EQ(Form(*back), Form(*config));

  // An element with the serial settings only: the rest is cleared.
  New<EncoderConfig> partial;
  partial->SetMediaSigning(static_cast<SECURITY::WATERMARK_OPTION>(7));
  // Only the port name is given. The other serial values stay at their defaults, and the media
  // signing of 7 set before goes back to 2.
  ASSERT_EQ(vttest::Read(*partial, "<serial><portname>/dev/ttyS2</portname></serial>"), 1);
  EXPECT_EQ(
      Form(*partial),
      "relayFollow[configurable=1](alarm[id=0]=0 alarm[id=1]=0 alarm[id=2]=0) serial(bps=2400 databits=8 "
      "stopbits=1 parity=0 portname=/dev/ttyS2) dualStreams=1 watermark=2 hashAlgId=2");

  // Clone without an argument returns a new object whose reference belongs to the caller.
  EncoderConfig* clone = config->Clone();
  EXPECT_EQ(clone->Compare(*config), 1);
  CommSettings* mine = config->GetSerial();
  CommSettings* theirs = clone->GetSerial();
  // Equal content but separate serial objects: a later change to one configuration's settings does
  // not reach the other.
  EXPECT_NE(mine, theirs);
  mine->Release(-1);
  theirs->Release(-1);
  *clone = *clone;
  // Self-assignment must leave the content intact, including the serial settings that are copied
  // from the object to itself.
  EXPECT_EQ(clone->Compare(*config), 1);
  clone->Release(-1);
}

// The parity that the decoder writes unsigned reads back as 0: it reads
// signed. The language survives Clear and a reader without one.
TEST_F(EncoderConfigTest, DecoderWritesUnsignedReadsSignedAndKeepsItsLanguage) {
  New<DecoderConfig> decoder;
  EXPECT_EQ(Form(*decoder), kDecoderDefaults);
  decoder->SetLanguage("de");
  decoder->SetSerial(static_cast<SERIAL::BPS>(9600), static_cast<SERIAL::DATA_BITS>(7),
                     static_cast<SERIAL::PARITY>(-1), static_cast<SERIAL::STOP_BITS>(2));
  decoder->SetRelayFollow(DecoderConfig::ALARM_1, 1);
  // Input 9 goes into the map but not into the form, as with the encoder.
  decoder->SetRelayFollow(static_cast<DecoderConfig::ALARM>(9), 1);
  EXPECT_EQ(Form(*decoder),
            "language=de relayFollow(alarm[id=0]=1 alarm[id=1]=0 alarm[id=2]=0) serial(bps=9600 databits=7 "
            "stopbits=2 parity=4294967295)");
  std::string text;
  ASSERT_EQ(decoder->ToStr("decoderConfig", text), 1);
  New<DecoderConfig> back;
  ASSERT_EQ(zttest::ReadXml(text, *back), 1);
  SERIAL::BPS bps = SERIAL::BPS_2400;
  SERIAL::DATA_BITS dataBits = SERIAL::DATA_BITS_8;
  // Starts at 5 so that the 0 expected below must have come from the getter.
  SERIAL::PARITY parity = static_cast<SERIAL::PARITY>(5);
  SERIAL::STOP_BITS stopBits = SERIAL::STOP_BITS_1;
  back->GetSerial(&bps, &dataBits, &parity, &stopBits);
  EXPECT_EQ(bps, 9600);
  EXPECT_EQ(dataBits, 7);
  EXPECT_EQ(parity, 0);
  EXPECT_EQ(stopBits, 2);
  EXPECT_EQ(back->GetLanguage(), "de");
  EXPECT_EQ(back->GetRelayFollow(DecoderConfig::ALARM_1), 1);

  // Two things outlast Clear: the language and the map entry for input 9.
  decoder->Clear();
  EXPECT_EQ(decoder->GetLanguage(), "de");
  EXPECT_EQ(decoder->GetRelayFollow(static_cast<DecoderConfig::ALARM>(9)), 1);
  ASSERT_EQ(vttest::Read(*decoder, "<relayFollow><alarm id=\"-2\">3</alarm></relayFollow>"), 1);
  EXPECT_EQ(decoder->GetLanguage(), "de");
  // The id may be negative; -2 is a key like any other.
  EXPECT_EQ(decoder->GetRelayFollow(static_cast<DecoderConfig::ALARM>(-2)), 3);
  // A port name has no place in the decoder's form.
  ASSERT_EQ(vttest::Read(*decoder, "<serial><portname>/dev/x</portname><bps>1200</bps></serial>"), 1);
  EXPECT_EQ(Form(*decoder).find("portname"), std::string::npos);

  New<DecoderConfig> copy;
  // Unlike Clear, Assign does replace the language, which is how the copy comes to hold "de" for
  // the last check.
  copy->Assign(*back);
  EXPECT_EQ(Form(*copy), Form(*back));
  // Null is a missing argument.
  const zttest::Fault f = zttest::FaultFrom([&] { copy->SetLanguage(nullptr); });
  // The fault carries the argument's name and the method, and the language set before is kept.
  EXPECT_EQ(f.code, -9);
  EXPECT_EQ(f.params, (std::vector<std::string>{"language", "DecoderConfig::SetLanguage"}));
  EXPECT_EQ(copy->GetLanguage(), "de");
}

// Runs in a process of its own whose library map lacks the serial settings:
// the object cannot be made without them, and the loader's failure leaves
// the constructor.
TEST(EncoderConfigDeathTest, ConstructionFailsWithoutSerialSettings) {
  // The threadsafe style starts the test program anew for the child, so no library map loaded by
  // an earlier test is present there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child writes a map that lists EncoderConfig alone and changes into its directory before
  // the loader is first used. Its exit code tells what went wrong: 3 for no map file, 4 for a
  // failed chdir, 5 for no exception and 6 for the wrong exception or log line. It leaves through
  // _exit, which skips the exit handlers inherited from the test program.
  EXPECT_EXIT(
      {
        char pattern[] = "/tmp/ztencmapXXXXXX";
        const char* dir = mkdtemp(pattern);
        const std::string priv = std::string(dir != nullptr ? dir : "/nonexistent") + "/Private";
        mkdir(priv.c_str(), 0700);
        std::FILE* out = std::fopen((priv + "/Libmap.xml").c_str(), "w");
        if (out == nullptr) _exit(3);
        std::fprintf(
            out,
            "<libmap><class linlib=\"libZtValueTypes.so\" guid=\"%s\" id=\"490\">EncoderConfig</class>"
            "</libmap>\n",
            EncoderConfig::Guid().ToStr().c_str());
        std::fclose(out);
        if (chdir(dir) != 0) _exit(4);
        zttest::LogCapture log;
        int code = 5;
        try {
          // Has to throw. If it returned normally, code would stay 5 and the test would fail.
          EncoderConfig config;
        } catch (const CRkException& e) {
          // Both signs are required: the loader's log line for the object it could not create, and
          // the exception with result -1.
          const bool logged =
              log.HasPrefix(3, "ZentorrLoader: Unable to create an object using the object ID 1170.");
          code = e.GetEResult() == -1 && logged ? 0 : 6;
        }
        std::remove((priv + "/Libmap.xml").c_str());
        rmdir(priv.c_str());
        rmdir(dir);
        _exit(code);
      },
      ::testing::ExitedWithCode(0), "");
}
