// ReceiverRun.h: the RTSP receiver plug-in loaded on its own and played into a sink of the caller, for the
// programs that play a camera through it as a process of their own (the road tests' probe, the bench).
#ifndef ZT_MPF_PLUGIN_RECEIVERS_LIVE555RTP_TESTS_RECEIVERRUN_H
#define ZT_MPF_PLUGIN_RECEIVERS_LIVE555RTP_TESTS_RECEIVERRUN_H

#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/MPFLibrary.h"
#include "MPF/SDK/PluginKeys.h"

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

namespace rtsprun {

constexpr _RK_UUID kReceiverClass = MPF_SDK::MakeUuid("03F699A0-CBA8-11DD-AD8B-0800200C9A66");

/// The receiver created through the framework, loaded with a plug-ins directory holding the receiver
/// alone (as the receiver's own tests have it). A sink played into is the caller's: declared after the
/// receiver, it is gone before the framework is unloaded.
class Receiver {
 public:
  Receiver() {
    if (mkdtemp(m_dir) == nullptr) {
      m_dir[0] = 0;
      return;
    }
    m_link = std::string(m_dir) + "/rtspReceiver.so";
    if (symlink(ZT_MEDIA_PLUGIN_DIR "/rtspReceiver.so", m_link.c_str()) != 0) {
      m_link.clear();
      return;
    }
    std::string plugins = m_dir;
    m_library = std::make_unique<MPF_SDK::MPFLibrary>(plugins);
    m_framework.RawPtrAssign(m_library->GetFrameworkPtr(), 0);
    if (m_framework) m_factory.Query(m_framework.RawPtr());
    if (m_factory) m_object.RawPtrAssign(m_factory->CreateObject(kReceiverClass), 0);
    if (!m_object) return;
    m_media.Query(m_object.RawPtr());
    m_control.Query(m_object.RawPtr());
    m_params.Query(m_object.RawPtr());
  }
  ~Receiver() {
    m_output.RawPtrRelease();
    m_params.RawPtrRelease();
    m_control.RawPtrRelease();
    m_media.RawPtrRelease();
    m_object.RawPtrRelease();
    m_factory.RawPtrRelease();
    m_framework.RawPtrRelease();
    m_library.reset();
    if (!m_link.empty()) unlink(m_link.c_str());
    if (m_dir[0] != 0) rmdir(m_dir);
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  /// Whether the framework and the receiver were made.
  explicit operator bool() const { return static_cast<bool>(m_object); }

  /// Links the receiver's output to `sink`'s input, runs the sink, sets `url` and runs the receiver; the
  /// time just before the URL was set.
  std::chrono::steady_clock::time_point Play(const std::string& url, MPF_SDK::BaseMediaObject* sink) {
    m_sink = sink;
    RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(new MPF_SDK::Collection<MPF::_MEDIA_TYPE>, 0);
    MPF::_MEDIA_TYPE video{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
    types->Add(&video);
    RkAutoRef<MPF::ILink> input = sink->AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
    RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> links(m_media->GetLinks(), 0);
    RkAutoRef<RK_BASE::IRkUnknown> item(links->Item(0), 0);
    m_output.Query(item.RawPtr());
    m_output->Connect(input.RawPtr());
    sink->Run(1.0F);
    const auto start = std::chrono::steady_clock::now();
    m_params->BeginParams();
    m_params->SetString(MPF_PLUGINS::kRTSPUrl, url, 0);
    m_params->EndParams();
    m_control->Run(1.0F);
    return start;
  }

  /// Stops the receiver, unlinks it from the sink and stops the sink.
  void Stop() {
    m_control->Stop();
    m_output->Disconnect(1);
    m_sink->Stop();
    m_sink->CleanUp();
  }

 private:
  char m_dir[32] = "/tmp/rtsp-receiverXXXXXX";
  std::string m_link;
  std::unique_ptr<MPF_SDK::MPFLibrary> m_library;
  RkAutoRef<MPF::IFramework> m_framework;
  RkAutoRef<MPF::IFactory> m_factory;
  RkAutoRef<RK_BASE::IRkUnknown> m_object;
  RkAutoRef<MPF::IMediaObject> m_media;
  RkAutoRef<MPF::IMediaControl> m_control;
  RkAutoRef<MPF::IObjectParams> m_params;
  RkAutoRef<MPF::ILink> m_output;
  MPF_SDK::BaseMediaObject* m_sink = nullptr;
};

}  // namespace rtsprun

#endif
