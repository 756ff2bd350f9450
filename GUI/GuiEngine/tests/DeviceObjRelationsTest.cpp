// DeviceObjRelationsTest.cpp: what device objects hold of their relations (an alarm's cameras, an
// array's inputs, analytics associations, a camera's recorder, the second stream) and their whole
// state in a stream.
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/ZtAutoRef.h"
#include "System/ZtDataStream.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Clone treats the two kinds of held objects differently: the alarm inputs are duplicated, while
// the parameters of the second stream stay one object that the original and the copy share.
TEST(DeviceObjRelationsTest, ACopyHasTheRelationsAndInputsOfItsOwn) {
  COnlineAlarmArrayDeviceObj array(QStringLiteral("uuid:array"), QString(), {}, {});
  auto input = std::make_shared<COnlineAlarmDeviceObj>(QStringLiteral("uuid:in"), QString(), ZtStringMap(),
                                                       ZtStringMap());
  input->SetCameraList({QStringLiteral("uuid:cam")});
  // The list may hold null entries. A copy has to pass over them without dropping them, so that
  // each input keeps its index: two entries go in and two come out, the null one still second.
  array.SetAlarmObjects({input, nullptr});
  array.SetCameraList({QStringLiteral("uuid:a")});
  array.SetCameraAssociations({QStringLiteral("uuid:b/uuid:c")});
  array.SetNVRUdn(QStringLiteral("uuid:nvr"));
  CZtAutoRef<StreamParameters> second(new StreamParameters(), 0);  // NOLINT(cppcoreguidelines-owning-memory)
  array.SetStreamParameters2(second.Raw());

  std::unique_ptr<COnlineDeviceObj> copy(array.Clone());
  EXPECT_EQ(copy->GetCameraList(), QStringList(QStringLiteral("uuid:a")));
  EXPECT_EQ(copy->GetCameraAssociations(), QStringList(QStringLiteral("uuid:b/uuid:c")));
  EXPECT_EQ(copy->GetNVRUdn(), QStringLiteral("uuid:nvr"));
  CZtAutoRef<StreamParameters> copied(copy->GetStreamParameters2(), 0);
  EXPECT_EQ(copied.Raw(), second.Raw());
  const QList<std::shared_ptr<COnlineDeviceObj>> inputs = copy->GetAlarmObjects();
  ASSERT_EQ(inputs.size(), 2);
  EXPECT_EQ(inputs[1], nullptr);
  ASSERT_NE(inputs[0], nullptr);
  EXPECT_NE(inputs[0], input);
  // The input is cloned as its own class although the list holds base class pointers; a copy made
  // as a plain COnlineDeviceObj would lose the class name and the alarm's own methods.
  EXPECT_EQ(inputs[0]->GetClassName(), QStringLiteral("COnlineAlarmDeviceObj"));
  // The change comes after the copy was made, so a camera list still shared by the two inputs
  // would show uuid:changed in the next check.
  input->SetCameraList({QStringLiteral("uuid:changed")});
  EXPECT_EQ(inputs[0]->GetCameraList(), QStringList(QStringLiteral("uuid:cam")));
}

TEST(DeviceObjRelationsTest, AMonitorsCopyKeepsItsLayoutList) {
  COnlineMonitorDeviceObj monitor(QStringLiteral("uuid:mon"), QStringLiteral("uuid:decoder"), {}, {});
  monitor.m_layoutList = {0, 1, 8};
  std::unique_ptr<COnlineDeviceObj> copy(monitor.Clone());
  EXPECT_EQ(copy->m_layoutList, (QList<int>{0, 1, 8}));
}

TEST(DeviceObjRelationsTest, TheWholeStateGoesThroughAStreamAndADamagedOneChangesNothing) {
  COnlineNVRDeviceObj recorder(QStringLiteral("uuid:nvr"), QStringLiteral("uuid:parent"),
                               {{QStringLiteral("friendlyName"), QStringLiteral("Rec")}},
                               {{QStringLiteral("urn:x:service:VideoOutput:1"), QStringLiteral("sid:vo")}});
  recorder.SetURLBase(QStringLiteral("http://10.0.0.9:80/"));
  QByteArray bytes;
  {
    ZtDataStream out(&bytes, QIODevice::WriteOnly);
    recorder.WriteStateToStream(out);
  }
  // The reader is a plain COnlineDeviceObj while the writer is a recorder, so the state does not
  // depend on the class. It replaces what the reader held: the attribute k has to be gone for the
  // attribute maps to compare equal.
  COnlineDeviceObj copy(QStringLiteral("uuid:old"), QString(), {{QStringLiteral("k"), QStringLiteral("v")}},
                        {});
  ZtDataStream in(bytes);
  ASSERT_TRUE(copy.ReadStateFromStream(in));
  EXPECT_EQ(copy.GetUdn(), QStringLiteral("uuid:nvr"));
  EXPECT_EQ(copy.GetParentUdn(), QStringLiteral("uuid:parent"));
  EXPECT_EQ(copy.GetIPAddress(), QStringLiteral("10.0.0.9"));
  EXPECT_EQ(copy.GetAttributes(), recorder.GetAttributes());
  EXPECT_EQ(copy.GetServices(), recorder.GetServices());

  // Cut inside the service map, after a whole block and attribute map.
  COnlineDeviceObj keep(QStringLiteral("uuid:keep"), QString(), {{QStringLiteral("k"), QStringLiteral("v")}},
                        {});
  ZtDataStream cut(bytes.left(bytes.size() - 2));
  // The UDN and the attributes come out of the stream intact before the failure shows, so the
  // reader may assign nothing to the object until the last map has been read.
  EXPECT_FALSE(keep.ReadStateFromStream(cut));
  EXPECT_EQ(keep.GetUdn(), QStringLiteral("uuid:keep"));
  EXPECT_EQ(keep.GetAttribute(QStringLiteral("k")), QStringLiteral("v"));
}

}  // namespace
