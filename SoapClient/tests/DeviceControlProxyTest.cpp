// The imaging configuration, positioning control, lens control and menu control proxies: every request
// against its golden envelope, their replies, and the checks and forms particular to each.
#include "ImagingConfigurationProxy.h"
#include "LensControlProxy.h"
#include "MenuControlProxy.h"
#include "PositioningControlProxy.h"

#include "ReplyCases.h"
#include "ServiceSoapClient/SoapSettings.h"
#include "SoapTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

using soaptest::Reply;
using soaptest::Text;
using soaptest::Value;
using DeviceControlProxyTest = soaptest::ResponderTest;

// The record is allocated on the context s, which owns it, so callers don't delete it. A proxy can
// be passed as s because it converts to struct soap*; the request and the records hanging from it
// then belong to the same proxy that sends them.
ImagingConfiguration__ModeValuePair* Pair(struct soap* s, _ImagingConfiguration__ModeValuePair_Mode mode,
                                          int value) {
  auto* pair = soap_new_ImagingConfiguration__ModeValuePair(s);
  pair->Mode = mode;
  pair->Value = value;
  return pair;
}

// Each case pairs an operation name with a call that builds the request and sends it through p.
// Operations without parameters come from the local macro, and those with a parameter are written
// out, so that the value in the expected envelope can be found here. A parameter changed here
// changes what is posted, so the golden envelope has to change with it.
TEST_F(DeviceControlProxyTest, EveryImagingOperationPostsItsGoldenRequest) {
  ImagingConfigurationProxy p;
#define ZT_EMPTY_REQUEST(Operation) ZT_SOAP_EMPTY_CASE(p, ImagingConfiguration, Operation)
  const soaptest::GoldenCases cases = {
      {"SetImageEnhancementMode",
       [&] {
         // The request is created when the lambda runs, not when the table is built. The lambda
         // holds p by reference, so p must outlive the table, as it does here. The null second
         // argument means that the caller wants no decoded response; the replies are checked in
         // the tests further down.
         auto* r = soap_new__ImagingConfiguration__SetImageEnhancementMode(&p);
         r->ImageEnhancementMode = ImagingConfiguration__ImageEnhancementMode__Hold;
         return p.SetImageEnhancementMode(r, nullptr);
       }},
      ZT_EMPTY_REQUEST(GetImageEnhancementMode),
      ZT_EMPTY_REQUEST(GetCalibrationInterval),
      {"SetCalibrationInterval",
       [&] {
         // The interval is plain text to the proxy: "every 5 min" follows no XML duration form and
         // is posted as it stands.
         auto* r = soap_new__ImagingConfiguration__SetCalibrationInterval(&p);
         r->CalibrationInterval = "every 5 min";
         return p.SetCalibrationInterval(r, nullptr);
       }},
      {"SetImageEnhancementLevel",
       [&] {
         auto* r = soap_new__ImagingConfiguration__SetImageEnhancementLevel(&p);
         r->ImageEnhancementLevel = 75;
         return p.SetImageEnhancementLevel(r, nullptr);
       }},
      ZT_EMPTY_REQUEST(GetImageEnhancementLevel),
      ZT_EMPTY_REQUEST(CalibrateNow),
      {"DelayRecalibration",
       [&] {
         // The delay is an optional text held by pointer, so it takes a value allocated on the
         // proxy by Text instead of a direct assignment. Left null, the element isn't written at
         // all, which the next test shows.
         auto* r = soap_new__ImagingConfiguration__DelayRecalibration(&p);
         r->CalibrationDelay = Text(&p, "PT30S");
         return p.DelayRecalibration(r, nullptr);
       }},
      ZT_EMPTY_REQUEST(GetRecalibrationMode),
      ZT_EMPTY_REQUEST(GetSharpness),
      ZT_EMPTY_REQUEST(GetColorPalette),
      ZT_EMPTY_REQUEST(GetAllColorPalettes),
      {"SetColorPalette",
       [&] {
         auto* r = soap_new__ImagingConfiguration__SetColorPalette(&p);
         r->ColorPalette = ImagingConfiguration__ColorPalette__BlackHot;
         return p.SetColorPalette(r, nullptr);
       }},
      {"SetRecalibrationMode",
       [&] {
         auto* r = soap_new__ImagingConfiguration__SetRecalibrationMode(&p);
         r->RecalibrationMode = ImagingConfiguration__RecalibrationMode__Periodic;
         return p.SetRecalibrationMode(r, nullptr);
       }},
      {"SetSharpness",
       [&] {
         // The sharpness is a nested record held by pointer, with a mode and a number inside. Both
         // it and the request are allocated on p, so they stay valid while the call serializes
         // them.
         auto* r = soap_new__ImagingConfiguration__SetSharpness(&p);
         r->Sharpness = Pair(&p, _ImagingConfiguration__ModeValuePair_Mode__Automatic, 3);
         return p.SetSharpness(r, nullptr);
       }},
  };
#undef ZT_EMPTY_REQUEST
  // The path is the same one that the last test of this file passes to the responder's Url for
  // this proxy. The #undef before this call matters as well: the macro name is defined again for
  // each of the other three services.
  soaptest::ExpectGoldenRequests(p, "ImagingConfiguration", "/control/ImagingConfiguration-1", cases);
}

// The writing side has no range or name checks: the caller's value goes out even where the reading
// side would refuse it. Body(n) gives the body of the n-th request counted from 1, so a call
// inserted between these would shift the numbers after it.
TEST_F(DeviceControlProxyTest, ImagingRequestsWriteValuesUncheckedAndLeaveOutWhatIsAbsent) {
  ImagingConfigurationProxy p;
  Point(p, "ImagingConfiguration");
  auto* level = soap_new__ImagingConfiguration__SetImageEnhancementLevel(&p);
  // 150 lies outside the 0 to 100 that the reader accepts in the next test, yet the call returns 0
  // and the number is posted unchanged.
  level->ImageEnhancementLevel = 150;
  EXPECT_EQ(p.SetImageEnhancementLevel(level, nullptr), 0);
  EXPECT_EQ(
      Body(1),
      "<ImagingConfiguration:SetImageEnhancementLevel><ImageEnhancementLevel>150</ImageEnhancementLevel>"
      "</ImagingConfiguration:SetImageEnhancementLevel>");
  // The request is passed with its delay pointer still null. A null pointer means absent, so the
  // operation element is written with nothing inside it. The same holds for the null Sharpness in
  // the call after it.
  EXPECT_EQ(p.DelayRecalibration(soap_new__ImagingConfiguration__DelayRecalibration(&p), nullptr), 0);
  EXPECT_EQ(Body(2), "<ImagingConfiguration:DelayRecalibration></ImagingConfiguration:DelayRecalibration>");
  EXPECT_EQ(p.SetSharpness(soap_new__ImagingConfiguration__SetSharpness(&p), nullptr), 0);
  EXPECT_EQ(Body(3), "<ImagingConfiguration:SetSharpness></ImagingConfiguration:SetSharpness>");
  auto* palette = soap_new__ImagingConfiguration__SetColorPalette(&p);
  // 5 has no name in the enumeration, so the cast is needed to store it. The writer then falls
  // back to the decimal number, where a named value such as BlackHot would be written by its name.
  palette->ColorPalette = static_cast<ImagingConfiguration__ColorPalette>(5);
  EXPECT_EQ(p.SetColorPalette(palette, nullptr), 0);
  EXPECT_EQ(Body(4),
            "<ImagingConfiguration:SetColorPalette><ColorPalette>5</ColorPalette>"
            "</ImagingConfiguration:SetColorPalette>");
}

// The enhancement level is checked on reading, its bounds included; an enumeration comes by name or as any
// decimal, and anything else is a type error.
TEST_F(DeviceControlProxyTest, ImagingRepliesCheckTheLevelAndTakeEnumerationsByNameOrNumber) {
  ImagingConfigurationProxy p;
  Point(p, "ImagingConfiguration");
  // The refusals are of two kinds. 101 and -1 are well-formed integers outside the range and give
  // SOAP_LENGTH; x is no integer and gives SOAP_TYPE. 0 and 100 are the bounds themselves, so a
  // check written with a strict comparison would fail here.
  const struct {
    const char* text;
    int result;
  } levels[] = {{"100", 0}, {"0", 0}, {"101", SOAP_LENGTH}, {"-1", SOAP_LENGTH}, {"x", SOAP_TYPE}};
  for (const auto& c : levels) {
    SCOPED_TRACE(c.text);
    m_responder.SetReply(200, Reply(std::string("<ImagingConfiguration:GetImageEnhancementLevelResponse>"
                                                "<ImageEnhancementLevel>") +
                                    c.text +
                                    "</ImageEnhancementLevel></ImagingConfiguration:"
                                    "GetImageEnhancementLevelResponse>"));
    // A new response for each round keeps a value decoded earlier from passing for the result of
    // this one.
    auto* response = soap_new__ImagingConfiguration__GetImageEnhancementLevelResponse(&p);
    ASSERT_EQ(
        p.GetImageEnhancementLevel(soap_new__ImagingConfiguration__GetImageEnhancementLevel(&p), response),
        c.result);
    // The number is compared as text with what was sent, so the table needs no column for it.
    // After a refusal the field isn't looked at, since it is no result.
    if (c.result == 0) {
      EXPECT_EQ(std::to_string(response->ImageEnhancementLevel), c.text);
    }
  }
  // A name and its number give the same value: BlackHot and 2 both decode to 2. Numbers without a
  // name, 5 and -1, are kept as they are, so code that switches on a decoded palette can meet
  // values outside the named ones. The 0 beside Sepia isn't compared, because that row expects an
  // error.
  const struct {
    const char* text;
    int result;
    int value;
  } palettes[] = {{"BlackHot", 0, 2}, {"Rainbow", 0, 1}, {"2", 0, 2},
                  {"5", 0, 5},        {"-1", 0, -1},     {"Sepia", SOAP_TYPE, 0}};
  for (const auto& c : palettes) {
    SCOPED_TRACE(c.text);
    m_responder.SetReply(
        200, Reply(std::string("<ImagingConfiguration:GetColorPaletteResponse><ColorPalette>") + c.text +
                   "</ColorPalette></ImagingConfiguration:GetColorPaletteResponse>"));
    auto* response = soap_new__ImagingConfiguration__GetColorPaletteResponse(&p);
    ASSERT_EQ(p.GetColorPalette(soap_new__ImagingConfiguration__GetColorPalette(&p), response), c.result);
    if (c.result == 0) {
      EXPECT_EQ(static_cast<int>(response->ColorPalette), c.value);
    }
  }
}

// Several replies are decoded into a response object that already holds an earlier result. This
// checks that a read starts from the default state and doesn't add to what was there.
TEST_F(DeviceControlProxyTest, ImagingRepliesAreDecoded) {
  ImagingConfigurationProxy p;
  Point(p, "ImagingConfiguration");
  m_responder.SetReply(200, Reply("<ImagingConfiguration:GetAllColorPalettesResponse><ColorPalette>Rainbow"
                                  "</ColorPalette><ColorPalette>WhiteHot</ColorPalette><ColorPalette>BlackHot"
                                  "</ColorPalette></ImagingConfiguration:GetAllColorPalettesResponse>"));
  auto* all = soap_new__ImagingConfiguration__GetAllColorPalettesResponse(&p);
  ASSERT_EQ(p.GetAllColorPalettes(soap_new__ImagingConfiguration__GetAllColorPalettes(&p), all), 0);
  EXPECT_EQ(all->ColorPalette,
            (std::vector<ImagingConfiguration__ColorPalette>{ImagingConfiguration__ColorPalette__Rainbow,
                                                             ImagingConfiguration__ColorPalette__WhiteHot,
                                                             ImagingConfiguration__ColorPalette__BlackHot}));
  // The same object held three palettes a moment ago. An empty response must leave the list empty;
  // if the reader merely appended, the three old entries would still be there.
  m_responder.SetReply(200, Reply("<ImagingConfiguration:GetAllColorPalettesResponse/>"));
  ASSERT_EQ(p.GetAllColorPalettes(soap_new__ImagingConfiguration__GetAllColorPalettes(&p), all), 0);
  EXPECT_TRUE(all->ColorPalette.empty());

  // Value stands before Mode in this reply, and both fields are still filled.
  m_responder.SetReply(200,
                       Reply("<ImagingConfiguration:GetSharpnessResponse><Sharpness><Value>7</Value><Mode>"
                             "Manual</Mode></Sharpness></ImagingConfiguration:GetSharpnessResponse>"));
  auto* sharpness = soap_new__ImagingConfiguration__GetSharpnessResponse(&p);
  ASSERT_EQ(p.GetSharpness(soap_new__ImagingConfiguration__GetSharpness(&p), sharpness), 0);
  ASSERT_NE(sharpness->Sharpness, nullptr);
  EXPECT_EQ(sharpness->Sharpness->Mode, _ImagingConfiguration__ModeValuePair_Mode__Manual);
  EXPECT_EQ(sharpness->Sharpness->Value, 7);
  // The earlier read left a sharpness record in this object. The reply now carries none, so the
  // pointer must be null again and not keep pointing at the old record.
  m_responder.SetReply(200, Reply("<ImagingConfiguration:GetSharpnessResponse/>"));
  ASSERT_EQ(p.GetSharpness(soap_new__ImagingConfiguration__GetSharpness(&p), sharpness), 0);
  EXPECT_EQ(sharpness->Sharpness, nullptr);

  m_responder.SetReply(
      200, Reply("<ImagingConfiguration:GetCalibrationIntervalResponse><CalibrationInterval> 5 min"
                 "</CalibrationInterval></ImagingConfiguration:GetCalibrationIntervalResponse>"));
  auto* interval = soap_new__ImagingConfiguration__GetCalibrationIntervalResponse(&p);
  ASSERT_EQ(p.GetCalibrationInterval(soap_new__ImagingConfiguration__GetCalibrationInterval(&p), interval),
            0);
  // The leading space belongs to the text and is kept, so a caller who compares or parses the
  // interval has to trim it himself.
  EXPECT_EQ(interval->CalibrationInterval, " 5 min");

  m_responder.SetReply(200,
                       Reply("<ImagingConfiguration:GetRecalibrationModeResponse><RecalibrationMode>Manual"
                             "</RecalibrationMode></ImagingConfiguration:GetRecalibrationModeResponse>"));
  auto* mode = soap_new__ImagingConfiguration__GetRecalibrationModeResponse(&p);
  ASSERT_EQ(p.GetRecalibrationMode(soap_new__ImagingConfiguration__GetRecalibrationMode(&p), mode), 0);
  EXPECT_EQ(mode->RecalibrationMode, ImagingConfiguration__RecalibrationMode__Manual);

  m_responder.SetReply(200, Reply("<ImagingConfiguration:CalibrateNowResponse/>"));
  // A real response object is passed here, not null, so the reply element is decoded and has to be
  // the one of this operation, although it carries no data.
  EXPECT_EQ(p.CalibrateNow(soap_new__ImagingConfiguration__CalibrateNow(&p),
                           soap_new__ImagingConfiguration__CalibrateNowResponse(&p)),
            0);
}

// The wrapper records of the simple types carry their XML type.
TEST_F(DeviceControlProxyTest, TheImagingValueWrappersWriteTheirType) {
  // The proxy serves only as the owner of the records. No endpoint is set and nothing is sent,
  // because WriteAlone turns a single record into text.
  ImagingConfigurationProxy p;
  auto* palette = soap_new_ImagingConfiguration__ColorPalette_(&p);
  palette->__item = ImagingConfiguration__ColorPalette__Rainbow;
  auto* level = soap_new_ImagingConfiguration__ImageEnhancementLevel__(&p);
  level->__item = 40;
  auto* interval = soap_new_ImagingConfiguration__CalibrationInterval__(&p);
  interval->__item = "1h";
  auto* recalibration = soap_new_ImagingConfiguration__RecalibrationMode_(&p);
  recalibration->__item = ImagingConfiguration__RecalibrationMode__Auto;
  auto* enhancement = soap_new_ImagingConfiguration__ImageEnhancementMode_(&p);
  enhancement->__item = ImagingConfiguration__ImageEnhancementMode__Hold;
  // The records are held through their common base xsd__anyType. The written type name therefore
  // has to come from the object's own class and not from the pointer's type, which is what lets a
  // receiver tell a palette from a level in the same element.
  const struct {
    const xsd__anyType* record;
    const char* written;
  } cases[] = {
      {palette, " xsi:type=\"ImagingConfiguration:ColorPalette\">Rainbow</value>"},
      {level, " xsi:type=\"ImagingConfiguration:ImageEnhancementLevel\">40</value>"},
      {interval, " xsi:type=\"ImagingConfiguration:CalibrationInterval\">1h</value>"},
      {recalibration, " xsi:type=\"ImagingConfiguration:RecalibrationMode\">Auto</value>"},
      {enhancement, " xsi:type=\"ImagingConfiguration:ImageEnhancementMode\">Hold</value>"},
  };
  // The search covers the end of the output, from the type attribute through the closing tag.
  // Whatever the opening tag carries before that attribute, such as namespace declarations,
  // doesn't affect the result.
  for (const auto& c : cases) {
    const std::string text = soaptest::WriteAlone(*c.record, "value");
    EXPECT_NE(text.find(c.written), std::string::npos) << text;
  }
}

// The axes are pointers, so a rotation of 0, 0, 0 is written as three zeros and not left out. The
// translation stays null and is absent from the request unless the caller adds one, as the
// SetPosition case does. Positions and velocities share this record type, so the helper serves
// both.
PositioningControl__Velocity* Rotation(struct soap* s, int x, int y, int z) {
  auto* velocity = soap_new_PositioningControl__Velocity(s);
  velocity->rotation = soap_new_PositioningControl__Xyz(s);
  velocity->rotation->x = Value(s, x);
  velocity->rotation->y = Value(s, y);
  velocity->rotation->z = Value(s, z);
  return velocity;
}

// Part of the limits is left unset on purpose of coverage: yMin, yMax and zMax remain null, while
// zMin is a present zero. Limits(s, -1800, 1800) thus gives xMin -1800, xMax 1800 and zMin 0, and
// a writer that confused zero with absent would show up in the golden envelope.
PositioningControl__Xyzlimits* Limits(struct soap* s, int low, int high) {
  auto* limits = soap_new_PositioningControl__Xyzlimits(s);
  limits->xMin = Value(s, low);
  limits->xMax = Value(s, high);
  limits->zMin = Value(s, 0);
  return limits;
}

// The requests cover the ways in which the nested records can be filled: rotation alone, both
// parts together, a single axis, and signed as well as large unsigned numbers. Parts left null are
// not written, so each case also fixes which elements must be missing.
TEST_F(DeviceControlProxyTest, EveryPositioningOperationPostsItsGoldenRequest) {
  PositioningControlProxy p;
#define ZT_EMPTY_REQUEST(Operation) ZT_SOAP_EMPTY_CASE(p, PositioningControl, Operation)
  const soaptest::GoldenCases cases = {
      {"EnableSpeedProfile",
       [&] {
         auto* r = soap_new__PositioningControl__EnableSpeedProfile(&p);
         r->ProfileId = "{6B29FC40-CA47-1067-B31D-00DD010662DA}";
         return p.EnableSpeedProfile(r, nullptr);
       }},
      ZT_EMPTY_REQUEST(RestoreDefaultSpeedProfile),
      ZT_EMPTY_REQUEST(RestoreDefaultPositionLimits),
      {"GetSpeedProfile",
       [&] {
         auto* r = soap_new__PositioningControl__GetSpeedProfile(&p);
         r->ProfileId = "{6B29FC40-CA47-1067-B31D-00DD010662DA}";
         return p.GetSpeedProfile(r, nullptr);
       }},
      ZT_EMPTY_REQUEST(GetAllSpeedProfiles),
      ZT_EMPTY_REQUEST(GetEnabledSpeedProfile),
      ZT_EMPTY_REQUEST(GetAzimuthZero),
      ZT_EMPTY_REQUEST(GetPosition),
      ZT_EMPTY_REQUEST(GetPositionEventInterval),
      ZT_EMPTY_REQUEST(GetPositionLimits),
      ZT_EMPTY_REQUEST(GetVelocity),
      ZT_EMPTY_REQUEST(GetVelocityLimits),
      ZT_EMPTY_REQUEST(GetVelocityURL),
      {"InitializePosition",
       [&] {
         auto* r = soap_new__PositioningControl__InitializePosition(&p);
         r->position = Rotation(&p, 0, 0, 0);
         return p.InitializePosition(r, nullptr);
       }},
      {"SetAzimuthZero",
       [&] {
         auto* r = soap_new__PositioningControl__SetAzimuthZero(&p);
         r->AzimuthZero = -90;
         return p.SetAzimuthZero(r, nullptr);
       }},
      {"SetPosition",
       [&] {
         auto* r = soap_new__PositioningControl__SetPosition(&p);
         // The rotation has all three axes and the translation has z alone, so one request shows a
         // complete and a partial axis record side by side.
         r->position = Rotation(&p, 1800, -450, 10);
         r->position->translation = soap_new_PositioningControl__Xyz(&p);
         r->position->translation->z = Value(&p, 5);
         return p.SetPosition(r, nullptr);
       }},
      {"SetPositionEventInterval",
       [&] {
         auto* r = soap_new__PositioningControl__SetPositionEventInterval(&p);
         r->positionEventInterval = "500ms";
         return p.SetPositionEventInterval(r, nullptr);
       }},
      {"SetPositionLimits",
       [&] {
         auto* r = soap_new__PositioningControl__SetPositionLimits(&p);
         r->positionLimits = soap_new_PositioningControl__AxisLimits(&p);
         r->positionLimits->rotation = Limits(&p, -1800, 1800);
         return p.SetPositionLimits(r, nullptr);
       }},
      {"SetVelocity",
       [&] {
         auto* r = soap_new__PositioningControl__SetVelocity(&p);
         r->velocity = soap_new_PositioningControl__Velocity(&p);
         r->velocity->rotation = soap_new_PositioningControl__Xyz(&p);
         // x is set and y and z stay null. The device is thus told about one axis only, which is a
         // different request from one that sends zeros for the other two.
         r->velocity->rotation->x = Value(&p, 10);
         return p.SetVelocity(r, nullptr);
       }},
      {"SetVelocityLimits",
       [&] {
         auto* r = soap_new__PositioningControl__SetVelocityLimits(&p);
         r->velocityLimits = soap_new_PositioningControl__VelocityLimits(&p);
         r->velocityLimits->translation = Limits(&p, 0, 100);
         r->velocityLimits->rotation = Limits(&p, -64, 64);
         return p.SetVelocityLimits(r, nullptr);
       }},
      {"ViewObject",
       [&] {
         auto* r = soap_new__PositioningControl__ViewObject(&p);
         r->position = Rotation(&p, 1, 2, 3);
         // The radius is above 2147483647, the largest signed 32-bit number. Were it written
         // through a signed type, it would come out as -294967296.
         r->radius = 4000000000u;
         return p.ViewObject(r, nullptr);
       }},
  };
#undef ZT_EMPTY_REQUEST
  soaptest::ExpectGoldenRequests(p, "PositioningControl", "/control/PositioningControl-1", cases);
}

// The limits are left null, so the name is the last child of the written element. The test of the
// written id relies on that when it looks for the name directly followed by the closing tag.
PositioningControl__SpeedProfile* Profile(struct soap* s, const std::string& id) {
  auto* profile = soap_new_PositioningControl__SpeedProfile(s);
  profile->id = id;
  profile->Name = "slow";
  return profile;
}

// A profile whose element and limits carry the attributes given; with `numbers`, a second number
// beside the first and both with those attributes.
std::string ProfileXml(const std::string& attributes, const std::string& name, const std::string& limits = "",
                       const std::string& numbers = "") {
  // The attribute texts are joined straight to the element names, so each non-empty one has to
  // begin with a space. The first xMax is 5 in all profiles, which the list test counts on. A
  // non-empty numbers text adds a yMax of 6 and puts the same attributes on both, which is how one
  // id comes to stand on two numbers.
  return "<SpeedProfile" + attributes + "><Name>" + name + "</Name><VelocityLimits" + limits +
         "><rotation><xMax" + numbers + ">5</xMax>" +
         (numbers.empty() ? std::string() : "<yMax" + numbers + ">6</yMax>") +
         "</rotation></VelocityLimits><AccelerationLimits/></SpeedProfile>";
}

// This covers both sides of the rule on ids: replies in which an id is repeated must fail as a
// whole, and those that only look like it must be read completely. One proxy runs through all
// rows, so a row that follows a refusal also shows that the proxy can still be used.
TEST_F(DeviceControlProxyTest, SpeedProfilesAreListedInReplyOrder) {
  PositioningControlProxy p;
  Point(p, "PositioningControl");
  // As much of an id as the runtime keeps: its id buffer less its '#' and its end.
  const std::string kKept(sizeof(soap::id) - 2, 'k');
  // With an id buffer of N bytes, kKept has N-2 characters. Adding a or b gives N-1, so the
  // differing last one is cut off and the ids count as equal. Dropping one k first gives N-2,
  // which fits, and they differ. A single-quoted id and a prefixed one with the same value do
  // count as a repeat, while an attribute named ida doesn't. Tag-like text in CDATA is a name and
  // not an element, and an empty CDATA section or comment must not stop the search for what
  // follows.
  const struct {
    std::string content;
    int result;
    std::vector<std::pair<std::string, std::string>> profiles;  // id and name
  } cases[] = {
      {ProfileXml(" id=\"a\"", "one") + ProfileXml(" id=\"b\"", "two") + ProfileXml("", "three"),
       0,
       {{"a", "one"}, {"b", "two"}, {"", "three"}}},
      {"", 0, {}},
      // An id names the profile; the runtime would also take it for a node of the message, so one given
      // again, on a record of the same type or of another, or on two numbers, is refused before the
      // runtime reads it. Quotes of either kind; a prefix; ids that differ in their last character, or
      // stand in a comment, are none repeated. A reference is read as the element it stands on.
      {ProfileXml(" id=\"a\"", "one") + ProfileXml(" id=\"a\"", "two"), SOAP_DUPLICATE_ID, {}},
      {ProfileXml(" id=\"a\"", "one", " id=\"b\"") + ProfileXml(" id=\"b\"", "two"), SOAP_DUPLICATE_ID, {}},
      {ProfileXml("", "one", "", " id=\"c\""), SOAP_DUPLICATE_ID, {}},
      {ProfileXml(" id='a'", "one") + ProfileXml(" x:id=\"a\" xmlns:x=\"urn:x\"", "two"),
       SOAP_DUPLICATE_ID,
       {}},
      {ProfileXml(" id=\"a\"", "one") + ProfileXml(" id=\"ab\"", "two") + ProfileXml(" id=\"b\"", "three"),
       0,
       {{"a", "one"}, {"ab", "two"}, {"b", "three"}}},
      {ProfileXml(" id=\"a\"", "one") + "<!-- <SpeedProfile id=\"a\"> -->" + ProfileXml(" ida=\"a\"", "two"),
       0,
       {{"a", "one"}, {"", "two"}}},
      {ProfileXml(" id=\"a\"", "<![CDATA[> <x id=\"a\">]]>"), 0, {{"a", "> <x id=\"a\">"}}},
      {ProfileXml(" id=\"a\"", "<![CDATA[]]>") + "<!---->" + ProfileXml(" id=\"a\"", "two"),
       SOAP_DUPLICATE_ID,
       {}},
      // Ids alike as far as the runtime keeps them are one; one character shorter, they differ.
      {ProfileXml(" id=\"" + kKept + "a\"", "one") + ProfileXml(" id=\"" + kKept + "b\"", "two"),
       SOAP_DUPLICATE_ID,
       {}},
      {ProfileXml(" id=\"" + kKept.substr(1) + "a\"", "one") +
           ProfileXml(" id=\"" + kKept.substr(1) + "b\"", "two"),
       0,
       {{kKept.substr(1) + "a", "one"}, {kKept.substr(1) + "b", "two"}}},
      {ProfileXml(" id=\"a\"", "one") + ProfileXml(" href=\"#a\"", "two"), 0, {{"a", "one"}, {"", "two"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    // Whatever input mode the caller sets.
    p.imode = 0;
    m_responder.SetReply(200, Reply("<PositioningControl:GetAllSpeedProfilesResponse>" + c.content +
                                    "</PositioningControl:GetAllSpeedProfilesResponse>"));
    auto* response = soap_new__PositioningControl__GetAllSpeedProfilesResponse(&p);
    const int result = p.GetAllSpeedProfiles(soap_new__PositioningControl__GetAllSpeedProfiles(&p), response);
    EXPECT_EQ(result, c.result);
    // A refusal has to be recognisable by its own fault text and must leave the list empty, so
    // that a caller who overlooks the result doesn't work with half a list.
    if (c.result == SOAP_DUPLICATE_ID) {
      EXPECT_STREQ(p.soap_fault_string(), "Repeated id in the reply");
      EXPECT_TRUE(response->SpeedProfile.empty());
    }
    // The rows that expect an error end here, and so does a row that failed unexpectedly. The
    // checks below need a completely decoded response.
    if (result != 0 || c.result != 0) continue;
    ASSERT_EQ(response->SpeedProfile.size(), c.profiles.size());
    // Pointers are asserted before they are followed, since a missing record would otherwise crash
    // the test instead of failing it. The limits are checked in each profile, so in the row with
    // the reference the second profile must have its own name and its own xMax, not a link to the
    // first one.
    for (size_t i = 0; i < c.profiles.size(); ++i) {
      ASSERT_NE(response->SpeedProfile[i], nullptr);
      EXPECT_EQ(response->SpeedProfile[i]->id, c.profiles[i].first);
      EXPECT_EQ(response->SpeedProfile[i]->Name, c.profiles[i].second);
      ASSERT_NE(response->SpeedProfile[i]->VelocityLimits, nullptr);
      ASSERT_NE(response->SpeedProfile[i]->VelocityLimits->rotation, nullptr);
      ASSERT_NE(response->SpeedProfile[i]->VelocityLimits->rotation->xMax, nullptr);
      EXPECT_EQ(*response->SpeedProfile[i]->VelocityLimits->rotation->xMax, 5);
      EXPECT_EQ(response->SpeedProfile[i]->VelocityLimits->rotation->xMin, nullptr);
    }
  }
}

// The ids are looked for in the body only and in every block of it as the runtime receives it: past
// the first block of a long reply, and across the chunks of a chunked one, one cut inside the repeated
// id. A header that opens a comment hides nothing.
TEST_F(DeviceControlProxyTest, ARepeatedIdIsRefusedWhereverTheReplyCarriesIt) {
  // The rows differ in how the same kind of body reaches the proxy: as one long reply or cut into
  // chunks. The rule on ids must not depend on where the received data happens to be divided.
  PositioningControlProxy p;
  Point(p, "PositioningControl");
  std::string many;
  // Each profile takes at least 140 characters, so the list comes to more than 280,000. The ids p0
  // to p1999 are all different, so the list alone is a valid reply.
  for (int i = 0; i < 2000; ++i) many += ProfileXml(" id=\"p" + std::to_string(i) + "\"", "n");
  const std::string repeated = ProfileXml(" id=\"a\"", "one") + ProfileXml(" id=\"a\"", "two");
  // Builds a whole HTTP reply by hand. The body is cut into pieces of cut bytes, the last one
  // possibly shorter, and cut must be above 0 or the loop wouldn't advance. The header line
  // holding a comment opener would swallow the entire body if the search for ids began at the
  // headers.
  const auto chunked = [](const std::string& body, size_t cut) {
    std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nX-Note: <!--\r\n"
        "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    for (size_t at = 0; at < body.size(); at += cut) {
      const std::string piece = body.substr(at, cut);
      char size[16];
      // Chunk sizes are hexadecimal in HTTP: a piece of 26 bytes is announced as 1a. The size
      // counts the piece alone, without the line ends around it.
      std::snprintf(size, sizeof size, "%zx", piece.size());
      reply += std::string(size) + "\r\n" + piece + "\r\n";
    }
    // A chunk of size zero followed by an empty line ends the body. Without it the receiver would
    // still be waiting for another chunk.
    return reply + "0\r\n\r\n";
  };
  const auto body = [](const std::string& content) {
    return Reply("<PositioningControl:GetAllSpeedProfilesResponse>" + content +
                 "</PositioningControl:GetAllSpeedProfilesResponse>");
  };
  const std::string plain = body(repeated);
  // rfind gives the start of the last id attribute, and 4 skips the letters i and d, the equals
  // sign and the opening quote. The first chunk therefore ends right after the quote, and the next
  // one begins with the value a. A search that looked at each chunk by itself would miss this id.
  const size_t second = plain.rfind("id=\"a\"") + 4;
  // An empty raw text marks the rows that use the long list through SetReply; the others carry a
  // finished reply with its own status line and headers. The last row repeats no id, so it shows
  // that chunking as such isn't what gets refused.
  const struct {
    const char* what;
    std::string raw;
    int result;
    size_t profiles;
  } cases[] = {
      {"a long reply", "", 0, 2000},
      {"a long reply, the id repeated at its end", "", SOAP_DUPLICATE_ID, 0},
      {"chunks, one cut inside the repeated id", chunked(plain, second), SOAP_DUPLICATE_ID, 0},
      {"chunks of seven bytes", chunked(plain, 7), SOAP_DUPLICATE_ID, 0},
      {"chunks of seven bytes, no id repeated", chunked(body(ProfileXml(" id=\"a\"", "one")), 7), 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The expected result decides whether p0 is added once more. Its first use opens the list and
    // its second closes it, with the other 1999 profiles between them, so the ids seen have to be
    // remembered over the whole reply.
    if (c.raw.empty()) {
      m_responder.SetReply(200, body(many + (c.result == 0 ? "" : ProfileXml(" id=\"p0\"", "again"))));
    } else {
      m_responder.SetRawReply(c.raw);
    }
    auto* response = soap_new__PositioningControl__GetAllSpeedProfilesResponse(&p);
    EXPECT_EQ(p.GetAllSpeedProfiles(soap_new__PositioningControl__GetAllSpeedProfiles(&p), response),
              c.result);
    // What was read before the refusal is no result.
    if (c.result == 0) {
      EXPECT_EQ(response->SpeedProfile.size(), c.profiles);
    } else {
      EXPECT_STREQ(p.soap_fault_string(), "Repeated id in the reply");
    }
  }
}

// Numbers in these replies are held by pointer so that absent and zero stay apart. The caller has
// to test each one before following it.
TEST_F(DeviceControlProxyTest, PositioningRepliesKeepAbsentAxesAbsent) {
  PositioningControlProxy p;
  Point(p, "PositioningControl");
  // The rotation is present but empty, so its record exists with three null axes. In the
  // translation, y is a real 0 and has to arrive as a pointer to 0, not as null.
  m_responder.SetReply(200,
                       Reply("<PositioningControl:GetPositionResponse><position><rotation/><translation><y>0"
                             "</y></translation></position></PositioningControl:GetPositionResponse>"));
  auto* position = soap_new__PositioningControl__GetPositionResponse(&p);
  ASSERT_EQ(p.GetPosition(soap_new__PositioningControl__GetPosition(&p), position), 0);
  ASSERT_NE(position->position, nullptr);
  ASSERT_NE(position->position->rotation, nullptr);
  EXPECT_EQ(position->position->rotation->x, nullptr);
  EXPECT_EQ(position->position->rotation->y, nullptr);
  EXPECT_EQ(position->position->rotation->z, nullptr);
  ASSERT_NE(position->position->translation, nullptr);
  ASSERT_NE(position->position->translation->y, nullptr);
  EXPECT_EQ(*position->position->translation->y, 0);

  // The profile's id comes from an attribute and its name from a child element. The limits are
  // left out of this reply, and it is still read successfully.
  m_responder.SetReply(200, Reply("<PositioningControl:GetEnabledSpeedProfileResponse>"
                                  "<EnabledSpeedProfile id=\"g-1\"><Name>fast</Name></EnabledSpeedProfile>"
                                  "</PositioningControl:GetEnabledSpeedProfileResponse>"));
  auto* enabled = soap_new__PositioningControl__GetEnabledSpeedProfileResponse(&p);
  ASSERT_EQ(p.GetEnabledSpeedProfile(soap_new__PositioningControl__GetEnabledSpeedProfile(&p), enabled), 0);
  ASSERT_NE(enabled->EnabledSpeedProfile, nullptr);
  EXPECT_EQ(enabled->EnabledSpeedProfile->id, "g-1");
  EXPECT_EQ(enabled->EnabledSpeedProfile->Name, "fast");

  // Each row holds a reply and the call that reads it, because the response types have no common
  // field to compare. An ASSERT inside such a lambda leaves only the lambda, so the remaining rows
  // still run.
  const struct {
    std::string body;
    std::function<void()> check;
  } texts[] = {
      {"<PositioningControl:GetPositionEventIntervalResponse><positionEventInterval>0.5s</"
       "positionEventInterval>"
       "</PositioningControl:GetPositionEventIntervalResponse>",
       [&] {
         auto* r = soap_new__PositioningControl__GetPositionEventIntervalResponse(&p);
         ASSERT_EQ(p.GetPositionEventInterval(soap_new__PositioningControl__GetPositionEventInterval(&p), r),
                   0);
         EXPECT_EQ(r->positionEventInterval, "0.5s");
       }},
      {"<PositioningControl:GetAzimuthZeroResponse><AzimuthZero>-45</AzimuthZero>"
       "</PositioningControl:GetAzimuthZeroResponse>",
       [&] {
         auto* r = soap_new__PositioningControl__GetAzimuthZeroResponse(&p);
         ASSERT_EQ(p.GetAzimuthZero(soap_new__PositioningControl__GetAzimuthZero(&p), r), 0);
         EXPECT_EQ(r->AzimuthZero, -45);
       }},
      {"<PositioningControl:RestoreDefaultSpeedProfileResponse/>",
       [&] {
         EXPECT_EQ(p.RestoreDefaultSpeedProfile(
                       soap_new__PositioningControl__RestoreDefaultSpeedProfile(&p),
                       soap_new__PositioningControl__RestoreDefaultSpeedProfileResponse(&p)),
                   0);
       }},
  };
  for (const auto& c : texts) {
    SCOPED_TRACE(c.body);
    // The reply has to be set before the check, because the check sends the request and is
    // answered with what the responder holds at that moment.
    m_responder.SetReply(200, Reply(c.body));
    c.check();
  }
}

// An empty id means that the profile has none, so the attribute is dropped. The element ProfileId
// of a request is treated differently: it is no optional pointer, and an unset one is written as
// an empty element, as the last check shows.
TEST_F(DeviceControlProxyTest, SpeedProfilesWriteTheirIdOnlyWhenNotEmpty) {
  struct soap context;
  // The search text begins with a space so that it matches an attribute named exactly id and not
  // the end of a longer name.
  const std::string without = soaptest::WriteAlone(*Profile(&context, ""), "SpeedProfile");
  EXPECT_EQ(without.find(" id="), std::string::npos) << without;
  EXPECT_NE(without.find("<Name>slow</Name></SpeedProfile>"), std::string::npos) << without;
  const std::string with = soaptest::WriteAlone(*Profile(&context, "p-1"), "SpeedProfile");
  EXPECT_NE(with.find(" id=\"p-1\""), std::string::npos) << with;
  // The order matters: soap_destroy deletes the class instances made on the context, soap_end
  // frees its remaining data, and soap_done then closes the context itself. The two profiles are
  // gone after the first step, but the texts compared above are separate strings.
  soap_destroy(&context);
  soap_end(&context);
  soap_done(&context);

  PositioningControlProxy p;
  Point(p, "PositioningControl");
  EXPECT_EQ(p.GetSpeedProfile(soap_new__PositioningControl__GetSpeedProfile(&p), nullptr), 0);
  EXPECT_EQ(Body(1), "<PositioningControl:GetSpeedProfile><ProfileId/></PositioningControl:GetSpeedProfile>");
}

// All lens operations here take either nothing or a single number, so a second macro builds the
// latter. From ZT_ONE_VALUE(Focus, nearFar, 2u) come the case name Focus, a request of the type
// for Focus with nearFar set to 2, and the call p.Focus.
TEST_F(DeviceControlProxyTest, EveryLensOperationPostsItsGoldenRequest) {
  LensControlProxy p;
#define ZT_EMPTY_REQUEST(Operation) ZT_SOAP_EMPTY_CASE(p, LensControl, Operation)
#define ZT_ONE_VALUE(Operation, member, value)              \
  {                                                         \
#Operation, [&] {                                         \
     auto* r = soap_new__LensControl__##Operation(&p);       \
     r->member = value;                                      \
     return p.Operation(r, nullptr);                         \
   } \
  }
  // The values also test the number types. AutoIris sends -1, so its switch is signed, while Iris
  // sends 4294967295, the largest unsigned 32-bit number, which would turn into -1 if it were
  // written as signed.
  const soaptest::GoldenCases cases = {
      ZT_ONE_VALUE(AutoFocus, onOff, 1),
      ZT_ONE_VALUE(AutoIris, onOff, -1),
      ZT_ONE_VALUE(Focus, nearFar, 2u),
      ZT_EMPTY_REQUEST(GetMag),
      ZT_EMPTY_REQUEST(GetMaxAOV),
      ZT_EMPTY_REQUEST(GetMaxDigitalMag),
      ZT_EMPTY_REQUEST(GetMaxMag),
      ZT_EMPTY_REQUEST(GetMaxOpticalMag),
      ZT_ONE_VALUE(Iris, openClose, 4294967295u),
      ZT_ONE_VALUE(SetMag, magnification, 20u),
      ZT_ONE_VALUE(SetMaxMag, magnification, 360u),
      ZT_EMPTY_REQUEST(Stop),
      ZT_ONE_VALUE(Zoom, inOut, 1u),
  };
#undef ZT_ONE_VALUE
#undef ZT_EMPTY_REQUEST
  // The macros expand to lambdas that use the local p, so they work only inside this test, and
  // both are removed before the table is used.
  soaptest::ExpectGoldenRequests(p, "LensControl", "/control/LensControl-1", cases);
}

// Each magnification reader reads its own response element; a value that is not a number is a type error.
TEST_F(DeviceControlProxyTest, LensReadersReadTheirOwnResponse) {
  // The four magnification responses have the same content and differ in their element names
  // alone. A reader wired to a wrong element would still return a plausible number, so each is
  // also tried against the replies of the others.
  LensControlProxy p;
  Point(p, "LensControl");
  using Reader = std::function<int(unsigned int*)>;
  // Turns a member function and the two functions that create its records into one callable of a
  // common type, so that four unrelated request types fit into one table. The -1 asks for a single
  // object rather than an array; it has to be spelled out because a default argument is lost when
  // a function is called through a pointer.
  const auto reader = [&p](auto call, auto request, auto response) -> Reader {
    return [&p, call, request, response](unsigned int* value) {
      auto* r = response(&p, -1);
      // The number is copied out whatever the result, so on failure it is merely what the new
      // response contains. The caller below compares it only after a success.
      const int result = (p.*call)(request(&p, -1), r);
      *value = r->magnification;
      return result;
    };
  };
  const struct {
    const char* element;
    Reader read;
  } readers[] = {
      {"GetMagResponse", reader(&LensControlProxy::GetMag, soap_new__LensControl__GetMag,
                                soap_new__LensControl__GetMagResponse)},
      {"GetMaxMagResponse", reader(&LensControlProxy::GetMaxMag, soap_new__LensControl__GetMaxMag,
                                   soap_new__LensControl__GetMaxMagResponse)},
      {"GetMaxDigitalMagResponse",
       reader(&LensControlProxy::GetMaxDigitalMag, soap_new__LensControl__GetMaxDigitalMag,
              soap_new__LensControl__GetMaxDigitalMagResponse)},
      {"GetMaxOpticalMagResponse",
       reader(&LensControlProxy::GetMaxOpticalMag, soap_new__LensControl__GetMaxOpticalMag,
              soap_new__LensControl__GetMaxOpticalMagResponse)},
  };
  // Both loops run over the same array, which gives 16 combinations. Comparing the addresses of
  // the two rows tells whether the reply is the reader's own: those 4 must give 0, and the other
  // 12 must give 3, gSOAP's code for an element that doesn't match.
  for (const auto& r : readers) {
    SCOPED_TRACE(r.element);
    for (const auto& other : readers) {
      m_responder.SetReply(200, Reply(std::string("<LensControl:") + other.element +
                                      "><magnification>12"
                                      "</magnification></LensControl:" +
                                      other.element + ">"));
      unsigned int value = 0;
      EXPECT_EQ(r.read(&value), &r == &other ? 0 : 3) << other.element;
      if (&r == &other) {
        EXPECT_EQ(value, 12u);
      }
    }
    m_responder.SetReply(200, Reply(std::string("<LensControl:") + r.element + "/>"));
    // The start value 99 proves that the reader wrote the result. A response without the number is
    // accepted and gives 0, so a caller can't tell a missing magnification from one of zero.
    unsigned int value = 99;
    EXPECT_EQ(r.read(&value), 0);
    EXPECT_EQ(value, 0u);
  }
  // 4294967295 is the largest value that fits. The next number up, a minus sign and trailing
  // letters are all type errors, so nothing is wrapped around or cut short: 4294967296 doesn't
  // become 0, and 12x doesn't become 12.
  const struct {
    const char* text;
    int result;
  } aovs[] = {{"4294967295", 0}, {"12x", SOAP_TYPE}, {"-1", SOAP_TYPE}, {"4294967296", SOAP_TYPE}};
  for (const auto& c : aovs) {
    SCOPED_TRACE(c.text);
    m_responder.SetReply(200, Reply(std::string("<LensControl:GetMaxAOVResponse><aovMax>") + c.text +
                                    "</aovMax></LensControl:GetMaxAOVResponse>"));
    auto* response = soap_new__LensControl__GetMaxAOVResponse(&p);
    ASSERT_EQ(p.GetMaxAOV(soap_new__LensControl__GetMaxAOV(&p), response), c.result);
    if (c.result == 0) {
      EXPECT_EQ(std::to_string(response->aovMax), c.text);
    }
  }
  m_responder.SetReply(200, Reply("<LensControl:ZoomResponse/>"));
  EXPECT_EQ(p.Zoom(soap_new__LensControl__Zoom(&p), soap_new__LensControl__ZoomResponse(&p)), 0);
}

// The menu operations carry no data apart from the two scrolls. Those use a signed number, and one
// test value is positive and the other negative so that the sign is covered in both directions.
TEST_F(DeviceControlProxyTest, EveryMenuOperationPostsItsGoldenRequest) {
  MenuControlProxy p;
#define ZT_EMPTY_REQUEST(Operation) ZT_SOAP_EMPTY_CASE(p, MenuControl, Operation)
  const soaptest::GoldenCases cases = {
      ZT_EMPTY_REQUEST(EnterMenu),
      ZT_EMPTY_REQUEST(Escape),
      ZT_EMPTY_REQUEST(ExitMenu),
      {"HScroll",
       [&] {
         auto* r = soap_new__MenuControl__HScroll(&p);
         r->rightLeft = 1;
         return p.HScroll(r, nullptr);
       }},
      ZT_EMPTY_REQUEST(Select),
      {"VScroll",
       [&] {
         auto* r = soap_new__MenuControl__VScroll(&p);
         r->upDown = -1;
         return p.VScroll(r, nullptr);
       }},
  };
#undef ZT_EMPTY_REQUEST
  soaptest::ExpectGoldenRequests(p, "MenuControl", "/control/MenuControl-1", cases);
}

// Select stands for the menu operations here. Children that the response doesn't know are skipped,
// so a device that adds elements does no harm, but the outer element must be that of the operation
// called: an EscapeResponse gives 3, the code for a mismatched element.
TEST_F(DeviceControlProxyTest, MenuRepliesAreEmptyResponsesOfTheirOwnOperation) {
  MenuControlProxy p;
  Point(p, "MenuControl");
  const struct {
    const char* body;
    int result;
  } cases[] = {
      {"<MenuControl:SelectResponse/>", 0},
      {"<MenuControl:SelectResponse><unexpected>1</unexpected><more/></MenuControl:SelectResponse>", 0},
      {"<MenuControl:EscapeResponse/>", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    m_responder.SetReply(200, Reply(c.body));
    EXPECT_EQ(p.Select(soap_new__MenuControl__Select(&p), soap_new__MenuControl__SelectResponse(&p)),
              c.result);
  }
}

// The imaging, positioning, lens and menu operations whose replies the tests above leave out: most answer
// the empty response element of their own operation.
TEST_F(DeviceControlProxyTest, TheRemainingImagingPositioningLensAndMenuRepliesGiveTheirResults) {
  // Four proxies are needed because each is a context of its own, which owns the requests and
  // responses made on it. In the cases below, the records of a call are created on the same proxy
  // that makes it.
  ImagingConfigurationProxy imaging;
  PositioningControlProxy positioning;
  LensControlProxy lens;
  MenuControlProxy menu;
  // One responder for the four; each proxy keeps an endpoint text of its own.
  const std::string endpoints[] = {
      m_responder.Url("/control/ImagingConfiguration-1"), m_responder.Url("/control/PositioningControl-1"),
      m_responder.Url("/control/LensControl-1"), m_responder.Url("/control/MenuControl-1")};
  imaging.soap_endpoint = endpoints[0].c_str();
  positioning.soap_endpoint = endpoints[1].c_str();
  lens.soap_endpoint = endpoints[2].c_str();
  menu.soap_endpoint = endpoints[3].c_str();
  // An optional number as text, "-" when absent.
  const auto number = [](const int* value) { return value != nullptr ? std::to_string(*value) : "-"; };
  // Puts six optional numbers into one text so that a single comparison covers both values and
  // absences. The order is xMin, xMax, yMin, yMax, zMin, zMax. A missing record gives "(none)",
  // which keeps it apart from an empty one, written as six dashes.
  const auto limits = [&](const PositioningControl__Xyzlimits* l) {
    return l == nullptr ? std::string("(none)")
                        : number(l->xMin) + " " + number(l->xMax) + " " + number(l->yMin) + " " +
                              number(l->yMax) + " " + number(l->zMin) + " " + number(l->zMax);
  };
  const auto xyz = [&](const PositioningControl__Xyz* v) {
    return v == nullptr ? std::string("(none)") : number(v->x) + " " + number(v->y) + " " + number(v->z);
  };
  // A case consists of a name, the reply body, the expected result and the call. The cases written
  // out check the decoded fields themselves and return the result of the call, so a wrong field
  // and a wrong result are reported separately.
  const std::vector<soaptest::ReplyCase> cases = {
      ZT_SOAP_EMPTY_REPLY(imaging, ImagingConfiguration, SetImageEnhancementMode),
      {"GetImageEnhancementMode",
       "<ImagingConfiguration:GetImageEnhancementModeResponse><ImageEnhancementMode>Hold"
       "</ImageEnhancementMode></ImagingConfiguration:GetImageEnhancementModeResponse>",
       0,
       [&] {
         auto* r = soap_new__ImagingConfiguration__GetImageEnhancementModeResponse(&imaging);
         const int result = imaging.GetImageEnhancementMode(
             soap_new__ImagingConfiguration__GetImageEnhancementMode(&imaging), r);
         EXPECT_EQ(r->ImageEnhancementMode, ImagingConfiguration__ImageEnhancementMode__Hold);
         return result;
       }},
      ZT_SOAP_EMPTY_REPLY(imaging, ImagingConfiguration, SetCalibrationInterval),
      ZT_SOAP_EMPTY_REPLY(imaging, ImagingConfiguration, SetImageEnhancementLevel),
      ZT_SOAP_EMPTY_REPLY(imaging, ImagingConfiguration, DelayRecalibration),
      ZT_SOAP_EMPTY_REPLY(imaging, ImagingConfiguration, SetRecalibrationMode),
      ZT_SOAP_EMPTY_REPLY(imaging, ImagingConfiguration, SetSharpness),
      ZT_SOAP_EMPTY_REPLY(positioning, PositioningControl, RestoreDefaultPositionLimits),
      {"GetPositionLimits",
       "<PositioningControl:GetPositionLimitsResponse><positionLimits><rotation><xMin>-1800</xMin><xMax>1800"
       "</xMax><zMax>0</zMax></rotation></positionLimits></PositioningControl:GetPositionLimitsResponse>",
       0,
       [&] {
         auto* r = soap_new__PositioningControl__GetPositionLimitsResponse(&positioning);
         const int result =
             positioning.GetPositionLimits(soap_new__PositioningControl__GetPositionLimits(&positioning), r);
         // ASSERT_NE ends in a plain return, which doesn't compile in a lambda that returns an
         // int. The inner lambda returns nothing and is called at once, so a null record skips
         // just these checks, and the result of the call is still returned below.
         [&] {
           ASSERT_NE(r->positionLimits, nullptr);
           // The reply gives xMin -1800, xMax 1800 and zMax 0. The three limits not sent appear as
           // dashes, while the zero must stay a zero.
           EXPECT_EQ(limits(r->positionLimits->rotation), "-1800 1800 - - - 0");
           EXPECT_EQ(limits(r->positionLimits->translation), "(none)");
         }();
         return result;
       }},
      {"GetVelocity",
       "<PositioningControl:GetVelocityResponse><velocity><translation><z>-3</z></translation><rotation>"
       "<x>10</x><y>0</y></rotation></velocity></PositioningControl:GetVelocityResponse>",
       0,
       [&] {
         auto* r = soap_new__PositioningControl__GetVelocityResponse(&positioning);
         const int result =
             positioning.GetVelocity(soap_new__PositioningControl__GetVelocity(&positioning), r);
         [&] {
           ASSERT_NE(r->velocity, nullptr);
           // Only z was sent in the translation, so x and y appear as dashes. In the rotation it
           // is the other way round: y is a real 0 and z is missing.
           EXPECT_EQ(xyz(r->velocity->translation), "- - -3");
           EXPECT_EQ(xyz(r->velocity->rotation), "10 0 -");
         }();
         return result;
       }},
      {"GetVelocityLimits",
       "<PositioningControl:GetVelocityLimitsResponse><velocityLimits><translation><yMin>0</yMin><yMax>100"
       "</yMax></translation><rotation/></velocityLimits></PositioningControl:GetVelocityLimitsResponse>",
       0,
       [&] {
         auto* r = soap_new__PositioningControl__GetVelocityLimitsResponse(&positioning);
         const int result =
             positioning.GetVelocityLimits(soap_new__PositioningControl__GetVelocityLimits(&positioning), r);
         [&] {
           ASSERT_NE(r->velocityLimits, nullptr);
           EXPECT_EQ(limits(r->velocityLimits->translation), "- - 0 100 - -");
           // An empty rotation element still produces a record, hence six dashes. The limits case
           // above has no translation element at all and gives "(none)".
           EXPECT_EQ(limits(r->velocityLimits->rotation), "- - - - - -");
         }();
         return result;
       }},
      {"GetVelocityURL",
       "<PositioningControl:GetVelocityURLResponse><velocityURL>udp://127.0.0.1:7000</velocityURL>"
       "</PositioningControl:GetVelocityURLResponse>",
       0,
       [&] {
         auto* r = soap_new__PositioningControl__GetVelocityURLResponse(&positioning);
         const int result =
             positioning.GetVelocityURL(soap_new__PositioningControl__GetVelocityURL(&positioning), r);
         EXPECT_EQ(r->velocityURL, "udp://127.0.0.1:7000");
         return result;
       }},
      ZT_SOAP_EMPTY_REPLY(positioning, PositioningControl, InitializePosition),
      ZT_SOAP_EMPTY_REPLY(positioning, PositioningControl, SetAzimuthZero),
      ZT_SOAP_EMPTY_REPLY(positioning, PositioningControl, SetPosition),
      ZT_SOAP_EMPTY_REPLY(positioning, PositioningControl, SetPositionEventInterval),
      ZT_SOAP_EMPTY_REPLY(positioning, PositioningControl, SetPositionLimits),
      ZT_SOAP_EMPTY_REPLY(positioning, PositioningControl, SetVelocity),
      ZT_SOAP_EMPTY_REPLY(positioning, PositioningControl, SetVelocityLimits),
      ZT_SOAP_EMPTY_REPLY(positioning, PositioningControl, ViewObject),
      ZT_SOAP_EMPTY_REPLY(lens, LensControl, AutoFocus),
      ZT_SOAP_EMPTY_REPLY(lens, LensControl, AutoIris),
      ZT_SOAP_EMPTY_REPLY(lens, LensControl, Focus),
      ZT_SOAP_EMPTY_REPLY(lens, LensControl, Iris),
      ZT_SOAP_EMPTY_REPLY(lens, LensControl, SetMag),
      ZT_SOAP_EMPTY_REPLY(lens, LensControl, SetMaxMag),
      ZT_SOAP_EMPTY_REPLY(lens, LensControl, Stop),
      // The two setters differ only in their element names.
      {"SetMag as SetMaxMag's response", "<LensControl:SetMaxMagResponse/>", 3,
       [&] {
         // The reply belongs to the other setter, so the call must fail with 3 even though both
         // responses are empty and nothing in their content could tell them apart.
         return lens.SetMag(soap_new__LensControl__SetMag(&lens),
                            soap_new__LensControl__SetMagResponse(&lens));
       }},
      ZT_SOAP_EMPTY_REPLY(menu, MenuControl, EnterMenu),
      ZT_SOAP_EMPTY_REPLY(menu, MenuControl, ExitMenu),
      ZT_SOAP_EMPTY_REPLY(menu, MenuControl, HScroll),
      ZT_SOAP_EMPTY_REPLY(menu, MenuControl, VScroll),
  };
  // The responder is handed over together with the cases because each body has to be set as its
  // reply before the call of that case is made. All four proxies point at this one responder.
  soaptest::ExpectReplies(m_responder, cases);
}

}  // namespace
