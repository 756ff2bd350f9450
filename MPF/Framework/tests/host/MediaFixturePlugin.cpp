// MediaFixturePlugin.cpp: a fixture plug-in of two media objects (a source and a transform) that implement
// the media interfaces themselves, record every call and pace on a sync group when they join one.
#include "FixtureProbe.h"

#include "MPF/SDK/BaseObjectParams.h"
#include "MPF/SDK/BasePlugin.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/ILink.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/ISyncGroup.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginEntry.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"

#include <mutex>
#include <new>
#include <vector>

namespace FW_MEDIA_FIXTURE {

namespace {

using FW_FIXTURE::kClassMediaSource;
using FW_FIXTURE::kClassMediaTransform;

constexpr char kName[] = "Media";
constexpr char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/MediaFixture";
constexpr _RK_UUID kPluginUuid = MPF_SDK::MakeUuid("6A1E0C3D-2B4F-4A5E-8C7D-0000000000EE");

// An output link that connects by asking its peer to receive the connection.
class Link : public MPF_SDK::BaseObject, public MPF::ILink {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (out && RK_CORE::RkUuid(iid) == MPF::ILink::Uuid()) {
      AddRef();
      *out = static_cast<MPF::ILink*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  MPF::_LINK_TYPE GetLinkType() override { return MPF::LINKTYPE_OUTPUT; }
  MPF::_FLOW_MODEL GetFlowModel() override { return MPF::FLOWMODEL_PUSH; }
  MPF::ICollection<MPF::_MEDIA_TYPE>* GetMediaTypes() override { return nullptr; }
  MPF::_MEDIA_TYPE GetConnectedMediaType() override { return MPF::_MEDIA_TYPE{}; }
  void Connect(MPF::ILink* peer) override {
    MPF::_MEDIA_TYPE type{};
    if (!peer->ReceiveConnection(this, MPF::FLOWMODEL_PUSH, type))
      MPF_THROW(kModuleId, MPF::F_CONNECTION_FAILURE);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_peer.RawPtrAssign(peer, 1);
  }
  int ReceiveConnection(MPF::ILink* peer, MPF::_FLOW_MODEL, MPF::_MEDIA_TYPE&) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_peer.RawPtrAssign(peer, 1);
    return 1;
  }
  void Disconnect(int both) override {
    RkAutoRef<MPF::ILink> peer;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_peer) MPF_THROW(kModuleId, MPF::F_LINK_NOT_CONNECTED);
      peer = std::move(m_peer);
    }
    if (both && peer->IsConnected()) peer->Disconnect(0);
  }
  int IsConnected() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_peer ? 1 : 0;
  }
  MPF::ILink* GetConnectedLink() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    return RkAutoRef<MPF::ILink>(m_peer).Detach();
  }
  void AssignLinkName(std::string) override {}
  std::string GetLinkName() override { return ""; }

 private:
  std::mutex m_mutex;
  RkAutoRef<MPF::ILink> m_peer;
};

class MediaObject : public MPF_SDK::BaseObjectParams,
                    public MPF::IMediaObject,
                    public MPF::IObjectInfo,
                    public MPF::IMediaControl,
                    public MPF::IMediaConfig,
                    public MPF::ISyncSlave,
                    public FW_FIXTURE::IMediaProbe {
 public:
  explicit MediaObject(const _RK_UUID& classId)
      : BaseObjectParams("MediaFixtureObject", kModuleId), m_classId(classId), m_link(new Link(), 0) {}

  int AddRef() override { return BaseObjectParams::AddRef(); }
  int Release() override { return BaseObjectParams::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    const RK_CORE::RkUuid id(iid);
    if (out && id == MPF::IMediaObject::Uuid()) {
      *out = static_cast<MPF::IMediaObject*>(this);
    } else if (out && id == MPF::IObjectInfo::Uuid()) {
      *out = static_cast<MPF::IObjectInfo*>(this);
    } else if (out && id == MPF::IMediaControl::Uuid()) {
      *out = static_cast<MPF::IMediaControl*>(this);
    } else if (out && id == MPF::IMediaConfig::Uuid()) {
      *out = static_cast<MPF::IMediaConfig*>(this);
    } else if (out && id == MPF::ISyncSlave::Uuid()) {
      *out = static_cast<MPF::ISyncSlave*>(this);
    } else if (out && id == FW_FIXTURE::IMediaProbe::Uuid()) {
      *out = static_cast<FW_FIXTURE::IMediaProbe*>(this);
    } else {
      return BaseObjectParams::QueryInterface(iid, out);
    }
    AddRef();
    return 1;
  }
  _RK_UUID GetClassId() override { return m_classId; }

  void JoinPipeline(MPF::IPipeline* pipeline, const std::string* name) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls += pipeline ? "Join " + *name + "\n" : "Leave\n";
    m_pipeline.RawPtrAssign(pipeline, 1);
  }
  MPF::ICollection<RK_BASE::IRkUnknown>* GetLinks() override {
    RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> links(new MPF_SDK::Collection<RK_BASE::IRkUnknown>(),
                                                              0);
    links->Add(static_cast<MPF_SDK::BaseObject*>(m_link.RawPtr()));
    void* out = nullptr;
    links->QueryInterface(MPF::ICollection<RK_BASE::IRkUnknown>::Uuid(), &out);
    return static_cast<MPF::ICollection<RK_BASE::IRkUnknown>*>(out);
  }
  std::string GetAssignedName() override { return ""; }
  MPF::IDevice* GetDevice() override { return nullptr; }
  RkAutoRef<MPF::ILink> AddLink(MPF::_LINK_TYPE, MPF::ICollection<MPF::_MEDIA_TYPE>*) override {
    return RkAutoRef<MPF::ILink>();
  }
  void RemoveLink(MPF::ILink*) override {}

  MPF::_OBJECT_TYPE GetType() override {
    const bool source = RK_CORE::RkUuid(m_classId) == kClassMediaSource;
    return {MPF::OBJCLS_MEDIA, source ? MPF::OBJSUBCLS_INPUT_SOURCE : MPF::OBJSUBCLS_TRANSFORM, m_classId};
  }
  std::string GetName() override { return "MediaFixtureObject"; }

  void Run(float) override {
    RkAutoRef<MPF::ISyncGroup> group;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_calls += "Run\n";
      group = m_group;
    }
    // A slave paces on the group's time; reading it on Run shows the group is usable.
    if (group) {
      unsigned seconds = 0;
      unsigned microseconds = 0;
      group->GetSyncTime(&seconds, &microseconds);
    }
  }
  void Pause() override { Record("Pause"); }
  void Stop() override { Record("Stop"); }
  void Flush() override { Record("Flush"); }
  MPF::_OBJECT_STATE GetState() override { return MPF::OBJSTATE_STOPPED; }
  void SetSyncSource(MPF::IReferenceClock*) override { Record("SetSyncSource"); }
  MPF::IReferenceClock* GetSyncSource() override { return nullptr; }

  void JoinSyncGroup(MPF::ISyncGroup* group) override {
    if (!group) MPF_THROW(kModuleId, MPF::F_NULL_POINTER);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_group.RawPtrAssign(group, 1);
  }
  void LeaveSyncGroup() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_group.RawPtrRelease();
  }

  void ParamsChanged(MPF::IObjectParams*, std::string name, int strict) override {
    Record("Param " + name + "=" + BaseObjectParams::GetString(name) + "/" + std::to_string(strict));
  }

  std::string Calls() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }
  int InSyncGroup() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_group ? 1 : 0;
  }

 private:
  void Record(const std::string& call) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls += call + "\n";
  }

  std::mutex m_mutex;
  _RK_UUID m_classId;
  RkAutoRef<Link> m_link;
  RkAutoRef<MPF::IPipeline> m_pipeline;
  RkAutoRef<MPF::ISyncGroup> m_group;
  std::string m_calls;
};

const OBJECT_INFORMATION kObjects[] = {
    {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_INPUT_SOURCE, kClassMediaSource}, "MediaSource"},
    {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, kClassMediaTransform}, "MediaTransform"},
};

class Plugin : public MPF_SDK::BasePlugin {
 public:
  explicit Plugin(RkAutoRef<MPF::IMemoryAllocator> allocator)
      : BasePlugin(kName, kPluginUuid, std::move(allocator)) {
    for (const OBJECT_INFORMATION& object : kObjects) {
      m_infos.emplace_back(MPF_SDK::ObjectInfoUtils::New(object.type, object.name), 0);
    }
  }
  int GetObjectInfoCount() override { return static_cast<int>(m_infos.size()); }
  MPF::IObjectInfo* GetObjectInfoByIndex(int index) override {
    if (index < 0 || index >= GetObjectInfoCount()) return nullptr;
    return RkAutoRef<MPF::IObjectInfo>(m_infos[static_cast<size_t>(index)]).Detach();
  }
  int GetDeviceCount() override { return 0; }
  RK_BASE::IRkUnknown* GetDeviceByIndex(int) override { return nullptr; }
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override {
    if (!CanCreateObject(classId)) return nullptr;
    RkAutoRef<MediaObject> object(new (std::nothrow) MediaObject(classId), 0);
    if (!object) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
    return object->GetIRkUnknown();
  }

 private:
  std::vector<RkAutoRef<MPF::IObjectInfo>> m_infos;
};

}  // namespace

}  // namespace FW_MEDIA_FIXTURE

MPF_PLUGIN_ENTRY MPF::IPlugin* MPFLoadPlugin(RK_BASE::IRkUnknown* host, RK_BASE::RkException** error) {
  return MPF_SDK::LoadPlugin(host, error, FW_MEDIA_FIXTURE::kName, FW_MEDIA_FIXTURE::kModuleId,
                             &MPF_SDK::NewPlugin<FW_MEDIA_FIXTURE::Plugin>);
}

MPF_PLUGIN_ENTRY void MPFUnloadPlugin() { MPF_SDK::UnloadPlugin(FW_MEDIA_FIXTURE::kName); }
