// SimVideoOutputSupport.h: a simulated camera with the video output service, on a test clock.
#ifndef ZT_SIMINSTALL_TESTS_SIMVIDEOOUTPUTSUPPORT_H
#define ZT_SIMINSTALL_TESTS_SIMVIDEOOUTPUTSUPPORT_H

#include "HostTestSupport.h"
#include "SimAudioOutput.h"
#include "SimStreamControl.h"
#include "SimVideoInput.h"
#include "SimVideoOutput.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/XMLSerializable.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrService.h"
#include "System/ZtOS.h"
#include "ZtTesting/Held.h"
#include "ZtTesting/ServiceRequest.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace simvotest {

constexpr const char* kUdn = "uuid:sim-camera-1";
constexpr const char* kCameraType = "urn:schemas-varno-com:device:Camera:1";
constexpr const char* kType = "urn:schemas-varno-com:service:VideoOutput:1";
constexpr const char* kId = "urn:varno-com:serviceId:VideoOutput-1";
constexpr const char* kStreamControlType = "urn:schemas-varno-com:service:StreamControl:1";
constexpr const char* kStreamControlId = "urn:varno-com:serviceId:StreamControl-1";
constexpr const char* kAudioOutputType = "urn:schemas-varno-com:service:AudioOutput:1";
constexpr const char* kAudioOutputId = "urn:varno-com:serviceId:AudioOutput-1";
constexpr const char* kVideoInputType = "urn:schemas-varno-com:service:VideoInput:1";

using zttest::Held;

/// Seconds that pass only when the test says so.
class TestClock {
 public:
  simvo::Clock Get() const {
    auto now = m_now;
    return [now] { return now->load(); };
  }
  void Advance(std::int64_t seconds) { *m_now += seconds; }

 private:
  std::shared_ptr<std::atomic<std::int64_t>> m_now = std::make_shared<std::atomic<std::int64_t>>(100000);
};

/// A camera whose VideoOutput service is the simulated one: loaded as the
/// simulated devices load it (the library "SimVideoOutput") when no clock
/// is given, else made here on that clock. A recorder's StreamControl,
/// AudioOutput and VideoInput, where its description names them, are the
/// simulated ones too.
class CameraDevice : public ZentorrDevice {
 public:
  /// With `multicast`, the video output reads the camera's multicast setting from it.
  explicit CameraDevice(simvo::Clock clock = nullptr, simvo::MulticastQuery multicast = nullptr)
      : m_clock(std::move(clock)), m_multicast(std::move(multicast)) {}
  void CreateService(const char* type, ZentorrService** service) override {
    if (type != nullptr && std::string(type) == kType) {
      *service = m_clock ? new SimVideoOutput(this, m_clock, m_multicast)
                         : ZentorrLoader::LoadService(this, type, "SimVideoOutput");
      return;
    }
    if (type != nullptr && std::string(type) == kStreamControlType) {
      *service = new SimStreamControl(this);
      return;
    }
    if (type != nullptr && std::string(type) == kAudioOutputType) {
      *service = m_clock ? new SimAudioOutput(this, m_clock) : new SimAudioOutput(this);
      return;
    }
    if (type != nullptr && std::string(type) == kVideoInputType) {
      *service = m_clock ? new SimVideoInput(this, m_clock) : new SimVideoInput(this);
      return;
    }
    ZentorrDevice::CreateService(type, service);
  }

 private:
  simvo::Clock m_clock;
  simvo::MulticastQuery m_multicast;
};

/// The description of a camera with the service.
inline std::string CameraDescription(const std::string& services = hosttest::Service(kType, kId)) {
  return hosttest::Description(hosttest::Device(kCameraType, kUdn, services));
}

/// The section of the service in a configuration file.
inline std::string ConfigXml(const std::string& keys) {
  return "<?xml version=\"1.0\"?>\n<configurations><configuration section=\"SimVideoOutput\">" + keys +
         "</configuration></configurations>\n";
}

/// A value object's XML form as an action argument carries it: its children.
inline std::string ArgumentXml(IXMLSerializable* value) {
  XMLDocument doc;
  doc.Create();
  XMLElement element;
  element.Create(doc, "value", nullptr);
  doc.AppendElement(element);
  value->ToXML(element);
  std::string text;
  text << element;
  const std::string::size_type open = text.find('>');
  const std::string::size_type close = text.rfind("</");
  if (open == std::string::npos || close == std::string::npos || close < open) return "";
  return text.substr(open + 1, close - open - 1);
}

/// The text of a framework exception's chain.
inline std::string MessageOf(const CRkException& e) { return ZtOS::ZtGetMsg(e); }

/// A refused Connect's fault code and text.
struct Refusal {
  bool refused = false;
  int code = 0;
  std::string text;
};

/// `request` (a Connect) from the peer `peer`, called on the service itself so that a refusal's text is read
/// where it is thrown; the answer's parameters go to `answer`.
inline Refusal ConnectFrom(ZentorrService& service, zttest::ServiceRequest& request, const std::string& peer,
                           StreamParameters* answer) {
  in_addr address{};
  EXPECT_EQ(inet_pton(AF_INET, peer.c_str(), &address), 1);
  request.request.SetControlPointIP(address.s_addr);
  Refusal refusal;
  try {
    service.OnActionRequest(request.request);
  } catch (const CRkException& e) {
    refusal.refused = true;
    refusal.code = zttest::FaultOf(e).code;
    refusal.text = MessageOf(e);
    return refusal;
  }
  EXPECT_EQ(request.request.GetResponseArgument("streamParameters", answer), 1);
  return refusal;
}

}  // namespace simvotest

#endif
