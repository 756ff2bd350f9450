// AvItemsTest.cpp: the user-data items, drawing data and media frames: their payloads, bounds and interfaces.
#include "System/AVDateTime.h"
#include "System/AVDrawingData.h"
#include "System/AVMetaData.h"
#include "System/AVMotionData.h"
#include "System/AVSecurityToken.h"
#include "System/AVVideoSigningParameters.h"
#include "System/AudioVisualTypesFactory.h"
#include "System/MediaFrame.h"
#include "ZtTesting/Exception.h"

#include "AvTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using avtest::Make;
typedef std::vector<unsigned char> Bytes;

class AvItemsTest : public avtest::AvFixture {};

Bytes Payload(IAVUserData& item, int* result = nullptr) {
  unsigned char* data = nullptr;
  unsigned int length = 0;
  const int r = item.ToData(&data, &length);
  if (result != nullptr) *result = r;
  return r == 0 || data == nullptr ? Bytes() : Bytes(data, data + length);
}

}  // namespace

// The factory makes the five items by their ids, directly.
TEST_F(AvItemsTest, FactoryMakesItemsById) {
  CZtAutoRef<ZentorrFactory> factory(ZentorrLoader::LoadFactory("libZtAvTypes.so", 1), 0);
  const struct {
    int id;
    CRkGuid guid;
  } kCases[] = {{640, AVDateTime::Guid()},
                {650, AVSecurityToken::Guid()},
                {760, AVMotionData::Guid()},
                {1270, AVVideoSigningParameters::Guid()},
                {1490, AVMetaData::Guid()}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    ASSERT_NE(factory->CreateObject(c.id, &object), nullptr);
    CZtAutoRef<Zentorr<DynamicRef<MultiLock>>> held(object, 0);
    EXPECT_TRUE(object->ObjGuid().IsEqual(c.guid));
    EXPECT_EQ(object->GetObjId(), 0);
    void* face = nullptr;
    ASSERT_EQ(object->QueryInterface(640, &face), 1);
    EXPECT_TRUE(static_cast<IAVUserData*>(face)->ObjGuid().IsEqual(c.guid));
    // The metadata item answers by the id only.
    EXPECT_EQ(object->QueryInterface(IAVUserData::Guid(), &face), c.id == 1490 ? -2 : 1);
  }
}

TEST_F(AvItemsTest, DateTimeTravelsIn12Bytes) {
  auto date = Make<AVDateTime>();
  ZENTORR::DateTime::TIME_INFO value{1700000000, 123456, -60, -30};
  date->SetValue(&value);
  const Bytes payload = Payload(*date);
  ASSERT_EQ(payload.size(), 12u);
  EXPECT_EQ(payload[8], 0xFF);
  EXPECT_EQ(payload[9], 0xC4);
  auto back = Make<AVDateTime>();
  ZENTORR::DateTime::TIME_INFO before{};
  back->GetValue(&before);
  EXPECT_EQ(back->FromData(payload.data(), 11), 0);
  EXPECT_EQ(back->FromData(payload.data(), 13), 0);
  ZENTORR::DateTime::TIME_INFO same{};
  back->GetValue(&same);
  EXPECT_EQ(same.time, before.time);
  ASSERT_EQ(back->FromData(payload.data(), 12), 1);
  ZENTORR::DateTime::TIME_INFO got{};
  back->GetValue(&got);
  EXPECT_EQ(got.time, value.time);
  EXPECT_EQ(got.microtm, value.microtm);
  EXPECT_EQ(got.timezone, -60);
  EXPECT_EQ(got.dstflag, -30);
}

TEST_F(AvItemsTest, SecurityTokenUsesTheStrictReader) {
  auto token = Make<AVSecurityToken>();
  token->SetUUID("u");
  token->SetHASH("h");
  token->SetENC("e");
  token->SetSIG("s");
  const Bytes payload = Payload(*token);
  ASSERT_EQ(payload.size(), 29u);
  auto back = Make<AVSecurityToken>();
  ASSERT_EQ(back->FromData(payload.data(), 29), 1);
  EXPECT_EQ(back->GetSIG(), "s");
  EXPECT_EQ(back->FromData(payload.data(), 28), 0);
}

TEST_F(AvItemsTest, MetaDataBounds) {
  auto meta = Make<AVMetaData>();
  int result = 1;
  EXPECT_TRUE(Payload(*meta, &result).empty());
  EXPECT_EQ(result, 0);
  meta->SetValue(3, 4, nullptr, 0, 99);
  EXPECT_EQ(Payload(*meta), (Bytes{3, 4}));
  const std::vector<unsigned char> text(257, 'a');
  // Over 256 bytes is refused whole and changes nothing.
  const zttest::Fault f = zttest::FaultFrom([&] { meta->SetText(text.data(), 257); });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(zttest::FaultFrom([&] { meta->SetValue(9, 9, text.data(), 257, 1); }).code, -7);
  EXPECT_EQ(meta->GetX(), 3);
  EXPECT_EQ(Payload(*meta).size(), 2u);
  meta->SetText(text.data(), 256);
  const Bytes full = Payload(*meta);
  ASSERT_EQ(full.size(), 258u);
  auto back = Make<AVMetaData>();
  back->SetTime(5);
  ASSERT_EQ(back->FromData(full.data(), 258), 1);
  EXPECT_EQ(back->GetTime(), 5u);  // the time is not carried
  unsigned char* got = nullptr;
  unsigned int length = 0;
  EXPECT_EQ(back->GetText(&got, &length), 256u);
  Bytes longer(full);
  longer.push_back('b');
  EXPECT_EQ(back->FromData(longer.data(), 259), 0);
  EXPECT_EQ(back->FromData(full.data(), 1), 0);
  EXPECT_EQ(back->GetText(&got, &length), 256u);
}

TEST_F(AvItemsTest, MotionMaskLengthIsCheckedFirst) {
  auto motion = Make<AVMotionData>();
  int result = 1;
  EXPECT_TRUE(Payload(*motion, &result).empty());
  EXPECT_EQ(result, 0);
  unsigned char mask[2] = {0xAA, 0x01};
  motion->SetValue(3, 3, mask, 2);
  const Bytes payload = Payload(*motion);
  EXPECT_EQ(payload, (Bytes{3, 3, 0xAA, 0x01}));
  auto back = Make<AVMotionData>();
  back->SetValue(8, 1, mask, 1);
  // A grid that does not match the length changes nothing, not even the
  // grid.
  const Bytes wrong = {3, 3, 0xAA};
  EXPECT_EQ(back->FromData(wrong.data(), 3), 0);
  EXPECT_EQ(back->GetColumns(), 8);
  EXPECT_EQ(back->GetRows(), 1);
  EXPECT_EQ(back->FromData(payload.data(), 2), 0);
  ASSERT_EQ(back->FromData(payload.data(), 4), 1);
  EXPECT_EQ(back->GetColumns(), 3);
  unsigned char* got = nullptr;
  unsigned int length = 0;
  EXPECT_EQ(back->GetMask(&got, &length), 2u);
  const Bytes eight = {8, 1, 0xFF};
  EXPECT_EQ(back->FromData(eight.data(), 3), 1);
  // An empty mask gives two bytes, which no reader takes.
  motion->SetMask(nullptr, 0);
  const Bytes empty = Payload(*motion);
  EXPECT_EQ(empty.size(), 2u);
  EXPECT_EQ(back->FromData(empty.data(), 2), 0);
}

TEST_F(AvItemsTest, SigningParametersRoundTrip) {
  auto item = Make<AVVideoSigningParameters>();
  AVVideoSigningParameters::PARAMETERS p{0x12345678u, 65536u, 0xFFFFFFFFu};
  item->SetValue(&p);
  const Bytes payload = Payload(*item);
  auto back = Make<AVVideoSigningParameters>();
  EXPECT_EQ(back->FromData(payload.data(), 11), 0);
  ASSERT_EQ(back->FromData(payload.data(), 12), 1);
  AVVideoSigningParameters::PARAMETERS got{};
  back->GetValue(&got);
  EXPECT_EQ(got.word1, p.word1);
  EXPECT_EQ(got.word2, p.word2);
  EXPECT_EQ(got.word3, p.word3);
  const zttest::Fault f = zttest::FaultFrom([&] { item->SetValue(nullptr); });
  EXPECT_EQ(f.params, (std::vector<std::string>{"pinfo", "AVVideoSigningParameters::SetValue"}));
}

TEST_F(AvItemsTest, PrimitiveEncoding) {
  DrawingPrimitive p;
  p.SetPrimitiveType(static_cast<DrawingPrimitive::PRIMITIVE_TYPE>(10));
  EXPECT_EQ(p.GetPrimitiveType(), 0);
  p.AddPoint(1, 258);
  EXPECT_EQ(p.LengthToEncode(), 8u);
  unsigned char buffer[DrawingPrimitive::kMaxEncodedLength] = {};
  ASSERT_EQ(p.Encode(buffer, 8), 1);
  EXPECT_EQ(Bytes(buffer, buffer + 8), (Bytes{0, 0, 1, 0x00, 0x01, 0x01, 0x02, 0}));
  EXPECT_EQ(p.Encode(buffer, 7), 0);
  p.SetPrimitiveType(static_cast<DrawingPrimitive::PRIMITIVE_TYPE>(7));
  p.SetObjectType(static_cast<DrawingPrimitive::OBJECT_TYPE>(4));
  EXPECT_EQ(p.Encode(buffer, sizeof(buffer)), 0);
  p.SetPrimitiveType(static_cast<DrawingPrimitive::PRIMITIVE_TYPE>(6));
  p.SetText(std::string(255, 't'));
  EXPECT_EQ(p.LengthToEncode(), 4u + 5 + 255);
  ASSERT_EQ(p.Encode(buffer, sizeof(buffer)), 1);
  DrawingPrimitive q;
  ASSERT_EQ(q.Decode(buffer, p.LengthToEncode()), 1);
  std::string text;
  q.GetText(text);
  EXPECT_EQ(text.size(), 255u);
  // The text must be all there.
  EXPECT_EQ(q.Decode(buffer, p.LengthToEncode() - 1), 0);
  EXPECT_EQ(q.GetNumberOfPoints(), 0u);
  p.SetText(std::string(256, 't'));
  EXPECT_EQ(p.Encode(buffer, sizeof(buffer)), 0);
  // More points than the count byte holds are refused.
  DrawingPrimitive many;
  for (int i = 0; i < 256; ++i) many.AddPoint(1, 1);
  std::vector<unsigned char> big(many.LengthToEncode());
  EXPECT_EQ(many.Encode(big.data(), static_cast<unsigned int>(big.size())), 0);
  // A type byte above 63 is refused outright; 10 to 63 after reading.
  for (unsigned char type : {64, 10, 63}) {
    const unsigned char bytes[] = {type, 0, 0, 0, 0, 0};
    EXPECT_EQ(q.Decode(bytes, sizeof(bytes)), 0) << int(type);
  }
  // Points claimed but not there.
  const unsigned char shortPoints[] = {1, 0, 2, 0, 1, 0, 1, 5};
  EXPECT_EQ(q.Decode(shortPoints, sizeof(shortPoints)), 0);
}

TEST_F(AvItemsTest, DrawingDataPayload) {
  auto drawing = Make<AVDrawingData>();
  Bytes empty = Payload(*drawing);
  EXPECT_TRUE(empty.empty());
  CZtAutoRef<DrawingPrimitive> line(drawing->AddPrimitive(static_cast<DrawingPrimitive::PRIMITIVE_TYPE>(1)),
                                    0);
  line->AddPoint(10, 20);
  line->AddPoint(30, 40);
  CZtAutoRef<DrawingPrimitive> arrow(drawing->AddPrimitive(static_cast<DrawingPrimitive::PRIMITIVE_TYPE>(8)),
                                     0);
  arrow->SetDirection(static_cast<DrawingPrimitive::DIRECTION>(3));
  const Bytes payload = Payload(*drawing);
  ASSERT_EQ(payload.size(), 12u + 5);
  auto back = Make<AVDrawingData>();
  ASSERT_EQ(back->FromData(payload.data(), static_cast<unsigned int>(payload.size())), 1);
  ASSERT_EQ(back->GetNumberPrimitives(), 2u);
  CZtAutoRef<DrawingPrimitive> second(back->GetPrimitive(1), 0);
  EXPECT_EQ(second->GetDirection(), 3);
  EXPECT_EQ(back->GetPrimitive(2), nullptr);
  // A payload cut inside its last primitive leaves an empty list.
  EXPECT_EQ(back->FromData(payload.data(), static_cast<unsigned int>(payload.size()) - 1), 0);
  EXPECT_EQ(back->GetNumberPrimitives(), 0u);
  EXPECT_EQ(back->FromData(payload.data(), 0), 1);
  // Copies share their primitives; a primitive outlives the list's reset.
  AVDrawingData copy(*drawing);
  CZtAutoRef<DrawingPrimitive> shared(copy.GetPrimitive(0), 0);
  EXPECT_EQ(shared.Raw(), line.Raw());
  drawing->Reset();
  EXPECT_EQ(line->GetNumberOfPoints(), 2u);
  void* face = nullptr;
  EXPECT_EQ(line->QueryInterface(IXMLSerializable::Guid(), &face), -2);
}

TEST_F(AvItemsTest, Frames) {
  auto video = Make<VideoFrame>();
  EXPECT_EQ(video->GetBufferSize(), 524288u);
  EXPECT_EQ(video->GetBufferUsed(), 0u);
  EXPECT_EQ(video->IsKeyFrame(), 1);
  auto audio = Make<AudioFrame>();
  EXPECT_EQ(audio->GetBufferSize(), 1024u);
  const struct {
    int type;
    int key;
  } kTypes[] = {{11, 1}, {12, 0}, {20, 1}, {21, 0}, {0, 0}, {10, 1}, {1, 1}};
  for (const auto& t : kTypes) {
    audio->SetFrameType(static_cast<MEDIA::FRAME_TYPE>(t.type));
    EXPECT_EQ(audio->IsKeyFrame(), t.key) << t.type;
  }
  auto motion = Make<MotionFrame>();
  EXPECT_EQ(motion->GetBufferSize(), 204u);
  EXPECT_EQ(motion->IsKeyFrame(), 0);
  EXPECT_EQ(motion->GetZone(), 0);
  motion->SetZone(65535);
  EXPECT_EQ(motion->GetZone(), 65535);
  auto plain = Make<MediaFrame>();
  EXPECT_EQ(plain->GetFrameType(), 0);
  EXPECT_EQ(plain->GetBufferSize(), 0u);
  plain->Clean();
  plain->SetBufferUsed(100);
  plain->SetBufferSize(4096);
  EXPECT_EQ(plain->GetBufferUsed(), 100u);
  plain->GetBuffer()[4095] = 7;
  plain->Clean();
  EXPECT_EQ(plain->GetBuffer()[4095], 0);
  plain->SetBufferUsed(9999);
  EXPECT_EQ(plain->GetBufferUsed(), 9999u);
  void* face = nullptr;
  EXPECT_EQ(plain->QueryInterface(IXMLSerializable::Guid(), &face), -2);
}
