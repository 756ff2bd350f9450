#include "PTZControlProxy.h"

#include "SoapTestSupport.h"

#include <gtest/gtest.h>

namespace {

using soaptest::ExpectPosted;
using soaptest::Golden;
using soaptest::Reply;

class PTZControlProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_responder.Ok());
    m_endpoint = m_responder.Url("/ptzcontrol");
    m_proxy.soap_endpoint = m_endpoint.c_str();
  }

  PTZControl__CameraInformation* Camera(const char* id) {
    auto* camera = soap_new_PTZControl__CameraInformation(&m_proxy);
    camera->cameraId = id;
    return camera;
  }

  zttest::HttpResponder m_responder;
  std::string m_endpoint;
  PTZControlProxy m_proxy;
};

TEST_F(PTZControlProxyTest, SetDwellTimePostsTheDwellTimeAndReadsTheEmptyResponse) {
  m_responder.SetReply(200, Reply("<PTZControl:SetDwellTimeResponse/>"));
  auto* request = soap_new__PTZControl__SetDwellTime(&m_proxy);
  request->dwellTime = soap_new_PTZControl__DwellTime(&m_proxy);
  request->dwellTime->time = 30;
  auto* response = soap_new__PTZControl__SetDwellTimeResponse(&m_proxy);
  EXPECT_EQ(m_proxy.SetDwellTime(request, response), 0);
  ExpectPosted(m_responder, "PTZControl", "SetDwellTime", Golden("PTZControl", "SetDwellTime"),
               "/ptzcontrol");
}

}  // namespace
