// RendererMediaObjectTest.cpp: the renderer media object's parameter batches as the device receives them.
#include <gtest/gtest.h>

#include "RendererDevice.h"
#include "RendererMediaObject.h"

#include "GlTestSupport.h"

using VARNO_RENDERER_OPENGL_DEVICE::RendererDevice;
using VARNO_RENDERER_OPENGL_PLUGIN::RendererMediaObject;

namespace {

class RendererMediaObjectTest : public ::testing::Test {
 protected:
  RendererMediaObjectTest()
      : m_device(new RendererDevice(nullptr, 0, "test", RkAutoRef<MPF::IMemoryAllocator>()), 0),
        m_object(new RendererMediaObject(nullptr, RkAutoRef<MPF::IMemoryAllocator>()), 0) {
    m_object->SetRendererInstance(m_device.RawPtr(), 4);
  }

  RkAutoRef<RendererDevice> m_device;
  RkAutoRef<RendererMediaObject> m_object;
};

}  // namespace

TEST_F(RendererMediaObjectTest, BatchesReachTheDeviceAsText) {
  EXPECT_TRUE(m_device->HasDescriptor(4));
  EXPECT_EQ(m_object->GetRendererId(), 4);
  m_object->BeginParams();
  m_object->SetInt("screen_number", 1);
  m_object->SetInt("screen_number", 0);  // the last value of a batch counts
  m_object->SetInt("visible", 0);
  m_object->SetDouble("tex_r", 0.5);
  m_object->SetUInt(MPF_PLUGINS::kParamMotionBlockColor, 0x00FF00FFU);
  m_object->SetUInt("background_color", 7);  // the renderer base's, not the device's
  m_object->EndParams();
  const VARNO_RENDERER_OPENGL_DEVICE::RendererDescriptor rd = m_device->GetDescriptor(4);
  EXPECT_EQ(rd.GetScreenNumber(), 0);
  EXPECT_FALSE(rd.GetVisible());
  EXPECT_DOUBLE_EQ(rd.GetTR(), 0.5);
  EXPECT_EQ(rd.GetMotionBlockColor(), 0x00FF00FFUL);
  EXPECT_EQ(m_object->GetBackgroundColor(), 7U);
  // Collected names never reach the renderer base.
  m_object->BeginParams();
  m_object->SetInt("left", 33);
  m_object->EndParams();
  EXPECT_EQ(m_object->GetLeft(), 0U);
  EXPECT_EQ(m_device->GetDescriptor(4).GetX(), 33);
  // An empty batch is still committed (nothing changes), and the lock is free again after it.
  m_object->BeginParams();
  m_object->EndParams();
  EXPECT_EQ(m_device->GetDescriptor(4).GetX(), 33);
}

TEST_F(RendererMediaObjectTest, WindowAndRectangleComeOnlyAsParametersAndDestructionRemovesTheInstance) {
  m_object->SetWindowHandle(reinterpret_cast<void*>(0x1234));
  m_object->SetDisplayRect(1, 2, 3, 4);
  EXPECT_EQ(m_object->GetWidth(), 0U);
  EXPECT_EQ(m_device->GetDescriptor(4).GetScreenNumber(), -1);
  EXPECT_EQ(m_object->IsFrameFormatSupported(MPF::FRAME_RGBA), 1);
  EXPECT_EQ(m_object->IsFrameFormatSupported(MPF::FRAME_YV12), 1);
  m_object.RawPtrRelease();
  EXPECT_FALSE(m_device->HasDescriptor(4));
}
