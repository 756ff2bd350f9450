// PluginHostSupport.h: what the media plug-ins' host tests share: a scratch plug-ins directory opened
// through the framework, a test source and a recording pass-through object, buffers from the
// framework's pool, and ffmpeg-made test streams.
#ifndef MEDIAPLUGIN_TESTS_PLUGINHOSTSUPPORT_H
#define MEDIAPLUGIN_TESTS_PLUGINHOSTSUPPORT_H

#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/ILink.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/MPFLibrary.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/RkAutoRef.h"
#include "RkCore/RkVariant.h"
#include "RkFoundation/RkModuleId.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace PluginHostTest {

constexpr char kTestModule[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Tests/Host";

template <class T>
RkAutoRef<T> As(RK_BASE::IRkUnknown* object) {
  RkAutoRef<T> out;
  out.Query(object);
  return out;
}

/// The media framework over a plug-ins directory of the process's own, holding links to
/// the plug-in files given: CTest runs the cases of one executable side by side.
class ScratchFramework {
 public:
  ScratchFramework(const std::string& base, const std::vector<std::string>& plugins)
      : m_dir(base + "-" + std::to_string(getpid())) {
    mkdir(m_dir.c_str(), 0755);
    for (const std::string& file : plugins) {
      const std::string link = m_dir + file.substr(file.rfind('/'));
      m_links.push_back(link);
      unlink(link.c_str());
      if (symlink(file.c_str(), link.c_str()) != 0) return;
    }
    m_loader = new MPF_SDK::MPFLibrary(m_dir);
    RkAutoRef<MPF::IFramework> framework(m_loader->GetFrameworkPtr(), 0);
    if (framework) m_factory = As<MPF::IFactory>(framework.RawPtr());
  }
  ~ScratchFramework() {
    m_factory.RawPtrRelease();
    delete m_loader;
    for (const std::string& link : m_links) unlink(link.c_str());
    rmdir(m_dir.c_str());
  }
  ScratchFramework(const ScratchFramework&) = delete;
  ScratchFramework& operator=(const ScratchFramework&) = delete;

  MPF::IFactory* Factory() { return m_factory.RawPtr(); }
  MPF::IFramework* Framework() {
    RkAutoRef<MPF::IFramework> framework(m_loader->GetFrameworkPtr(), 0);
    return framework.RawPtr();
  }
  RkAutoRef<RK_BASE::IRkUnknown> Create(const _RK_UUID& classId) {
    return RkAutoRef<RK_BASE::IRkUnknown>(m_factory->CreateObject(classId), 0);
  }

 private:
  std::string m_dir;
  std::vector<std::string> m_links;
  MPF_SDK::MPFLibrary* m_loader = nullptr;
  RkAutoRef<MPF::IFactory> m_factory;
};

/// The root interface of a media object made in the test.
inline RK_BASE::IRkUnknown* Unknown(MPF_SDK::BaseMediaObject* object) {
  return static_cast<MPF::IMediaObject*>(object);
}

/// The media object base of an object the framework created: its buffer pool.
inline MPF_SDK::BaseMediaObject* AsBase(RK_BASE::IRkUnknown* object) {
  RkAutoRef<MPF::IMediaObject> media = As<MPF::IMediaObject>(object);
  return static_cast<MPF_SDK::BaseMediaObject*>(media.RawPtr());
}

inline RkAutoRef<MPF::ILink> LinkOf(RK_BASE::IRkUnknown* object, unsigned index) {
  RkAutoRef<MPF::IMediaObject> media = As<MPF::IMediaObject>(object);
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> links(media->GetLinks(), 0);
  RkAutoRef<RK_BASE::IRkUnknown> item(links->Item(index), 0);
  return As<MPF::ILink>(item.RawPtr());
}

inline void SetParams(RK_BASE::IRkUnknown* object, const std::map<std::string, std::string>& values) {
  RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(object);
  params->BeginParams();
  for (const auto& value : values) params->SetString(value.first, value.second, 0);
  params->EndParams();
}

inline void Run(RK_BASE::IRkUnknown* object) { As<MPF::IMediaControl>(object)->Run(1.0F); }
inline void Stop(RK_BASE::IRkUnknown* object) { As<MPF::IMediaControl>(object)->Stop(); }

/// A pooled buffer holding `bytes`, from the pool of `pool`.
inline RkAutoRef<MPF::IBuffer> NewBuffer(MPF_SDK::BaseMediaObject* pool,
                                         const std::vector<unsigned char>& bytes, int paceable = 1,
                                         unsigned room = 0) {
  const unsigned size = static_cast<unsigned>(bytes.size()) + room;
  RkAutoRef<MPF::IBuffer> buffer = pool->GetBuffer(size == 0 ? 1 : size, 1000);
  if (!buffer) return buffer;
  MPF_SDK::BufferGuard guard(buffer.RawPtr());
  guard.LockForWriting();
  if (!bytes.empty()) std::memcpy(guard.Map(), bytes.data(), bytes.size());
  guard.SetDataLength(static_cast<unsigned>(bytes.size()));
  guard.SetPaceable(paceable);
  return buffer;
}

inline RkAutoRef<MPF::IMetaData> MetaOf(MPF::IBuffer* buffer) {
  void* out = nullptr;
  RkAutoRef<MPF::IMetaData> meta;
  if (buffer->QueryInterface(MPF::IMetaData::Uuid(), &out))
    meta.RawPtrAssign(static_cast<MPF::IMetaData*>(out), 0);
  return meta;
}

inline void SetUint(MPF::IBuffer* buffer, const char* name, unsigned value) {
  MetaOf(buffer)->SetVariant(name, RK_CORE::RkVariant(value));
}

/// What a recorder saw of one buffer.
struct Seen {
  std::vector<unsigned char> data;
  int paceable = 0;
  unsigned long long sampleTime = 0;
  std::map<std::string, unsigned> values;                   // unsigned variants
  std::map<std::string, std::vector<unsigned char>> blobs;  // byte buffers
};

/// Without a worker, any of: a source whose Send writes a buffer downstream from the test's
/// thread, a sink that records each buffer, or a pass-through that records and hands it on.
class Recorder : public MPF_SDK::BaseMediaObject {
 public:
  Recorder(const std::vector<MPF::_MEDIA_TYPE>& types, bool input, bool output = true)
      : BaseMediaObject("PluginHostTest::Recorder", kTestModule, nullptr, RkAutoRef<MPF::IMemoryAllocator>(),
                        0, 0) {
    RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> in(new MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
    RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> out(new MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
    for (MPF::_MEDIA_TYPE type : types) {
      in->Add(&type);
      out->Add(&type);
    }
    if (input) AddLink(MPF::LINKTYPE_INPUT, in.RawPtr());
    if (output) AddLink(MPF::LINKTYPE_OUTPUT, out.RawPtr());
  }

  int Send(MPF::IBuffer* buffer) { return WriteBuffer(buffer, nullptr); }

  int PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) override {
    Seen seen;
    {
      MPF_SDK::BufferGuard guard(buffer);
      guard.LockForReading();
      const unsigned char* data = guard.Map();
      seen.data.assign(data, data + guard.GetDataLength());
      seen.paceable = guard.GetPaceable();
    }
    seen.sampleTime = buffer->GetSampleTime();
    RkAutoRef<MPF::IMetaData> meta = MetaOf(buffer);
    for (const char* name : {"timestamp_time", "timestamp_microtm", "timestamp_timezone",
                             "timestamp_dstoffset", "user_data_offset", "input_codec_id"}) {
      if (meta && meta->HasValue(name))
        seen.values[name] = RK_CORE::RkVariant(meta->GetVariant(name)).GetAsUint32();
    }
    for (const char* name : {"motion_data", "drawing_data"}) {
      unsigned length = 0;
      const void* bytes = meta && meta->HasValue(name) ? meta->GetBuffer(name, &length) : nullptr;
      if (bytes != nullptr) {
        const auto* from = static_cast<const unsigned char*>(bytes);
        seen.blobs[name].assign(from, from + length);
      }
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_seen.push_back(std::move(seen));
    }
    return WriteBuffer(buffer, nullptr);
  }

  std::vector<Seen> TakeSeen() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Seen> seen;
    seen.swap(m_seen);
    return seen;
  }

 private:
  std::mutex m_mutex;
  std::vector<Seen> m_seen;
};

/// Creates a recorder with an information record, as the framework's creations get one.
inline RkAutoRef<Recorder> NewRecorder(const std::vector<MPF::_MEDIA_TYPE>& types, bool input,
                                       bool output = true) {
  RkAutoRef<Recorder> recorder(new Recorder(types, input, output), 0);
  RkAutoRef<MPF::IObjectInfo> info(
      MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, RK_EMPTY_UUID}, "Recorder"),
      0);
  recorder->Initialize(info.RawPtr());
  return recorder;
}

/// Puts `object` between `source` and `sink` by their first links and runs the three, downstream first.
inline void Surround(RK_BASE::IRkUnknown* object, Recorder* source, Recorder* sink) {
  LinkOf(Unknown(source), 0)->Connect(LinkOf(object, 0).RawPtr());
  LinkOf(object, 1)->Connect(LinkOf(Unknown(sink), 0).RawPtr());
  for (RK_BASE::IRkUnknown* each : {Unknown(sink), object, Unknown(source)}) Run(each);
}

/// Undoes Surround's connections.
inline void Unsurround(RK_BASE::IRkUnknown* object, Recorder* source) {
  LinkOf(Unknown(source), 0)->Disconnect(1);
  LinkOf(object, 1)->Disconnect(1);
}

inline bool HaveTool(const char* tool) {
  const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

inline std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Cuts an H.264 byte stream made with access unit delimiters into its access units.
inline std::vector<std::vector<unsigned char>> AccessUnits(const std::vector<unsigned char>& stream) {
  std::vector<size_t> starts;
  for (size_t i = 0; i + 4 < stream.size(); ++i) {
    if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 0 && stream[i + 3] == 1 &&
        (stream[i + 4] & 0x1F) == 9) {
      starts.push_back(i);
    }
  }
  std::vector<std::vector<unsigned char>> units;
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : stream.size();
    units.emplace_back(stream.begin() + static_cast<long>(starts[k]),
                       stream.begin() + static_cast<long>(end));
  }
  return units;
}

}  // namespace PluginHostTest

#endif
