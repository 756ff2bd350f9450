// MetaData.cpp: the buffer metadata store: its allocation, five kinds of value and checksum.
#include "MPF/SDK/MetaData.h"

#include "MPF/SDK/RkThrow.h"
#include "SdkInternal.h"

#include <array>
#include <cstring>
#include <new>

namespace MPF_SDK {

namespace {

const char kNotFound[] = "Value %s not found in meta data.";
const char kGetFailed[] = "Unable to access stl map: %s";
const char kSetFailed[] = "Unable to update or insert into stl map: %s";

// CRC-32 of IEEE 802.3, reflected (polynomial 0xEDB88320), as zlib computes it.
constexpr std::array<uint32_t, 256> MakeCrc32Table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrc32Table = MakeCrc32Table();

void Feed(uint32_t& state, const void* bytes, size_t length) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < length; ++i) state = (state >> 8) ^ kCrc32Table[(state ^ p[i]) & 0xFF];
}

void Feed(uint32_t& state, const std::string& text) { Feed(state, text.data(), text.size()); }

}  // namespace

MetaData::MetaData() = default;

MetaData::~MetaData() { Clear(); }

_RK_UUID MetaData::GetClassId() { return kClsIdMetaData; }

RkAutoRef<MetaData> MetaData::Allocate(RkAutoRef<MPF::IMemoryAllocator> allocator, unsigned option,
                                       const std::string& moduleId) {
  if (!allocator)
    MPF_THROW_MSG(kSdkModuleId, MPF::F_NULL_POINTER, "Allocate: The allocator pointer is NULL.");
  RkAutoRef<MetaData> store(new (allocator.RawPtr(), option) MetaData(), 0);
  // From here on the last release returns the memory to this allocator.
  store->_AllocInit(std::move(allocator), sizeof(MetaData));
  store->Initialize(moduleId);
  return store;
}

void MetaData::Initialize(const std::string& moduleId) {
  SetBaseObjectName("MPF_SDK::MetaData");
  try {
    m_moduleId = moduleId;
  } catch (const std::exception& e) {
    MPF_THROW_MSG(moduleId.c_str(), MPF::F_STL_EXCEPTION,
                  "MetaData::_Initialize: An exception occurred while setting the module Id. ex.what() = %s.",
                  e.what());
  }
}

void MetaData::Clear() {
  m_strings.clear();
  m_variants.clear();
  m_uuids.clear();
  m_objects.clear();
  m_buffers.clear();
}

unsigned MetaData::GetHashCode() {
  uint32_t state = 0xFFFFFFFF;
  for (const auto& entry : m_strings) {
    Feed(state, entry.first);
    Feed(state, entry.second);
  }
  for (const auto& entry : m_variants) {
    Feed(state, entry.first);
    Feed(state, &entry.second, sizeof entry.second);
  }
  for (const auto& entry : m_uuids) {
    Feed(state, entry.first);
    Feed(state, entry.second.uc, sizeof entry.second.uc);
  }
  for (const auto& entry : m_objects) {
    Feed(state, entry.first);
    // The pointer's low 4 bytes, least significant first, whatever the host's order.
    const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(entry.second.RawPtr()));
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(address), static_cast<unsigned char>(address >> 8),
        static_cast<unsigned char>(address >> 16), static_cast<unsigned char>(address >> 24)};
    Feed(state, bytes, sizeof bytes);
  }
  for (const auto& entry : m_buffers) {
    Feed(state, entry.first);
    Feed(state, entry.second.Data(), entry.second.Length());
  }
  m_hashState = state;
  return ~state;
}

int MetaData::HasValue(const std::string& key) {
  return m_strings.count(key) || m_variants.count(key) || m_uuids.count(key) || m_objects.count(key) ||
                 m_buffers.count(key)
             ? 1
             : 0;
}

std::string MetaData::GetString(const std::string& key) {
  return MPF_STL_GUARDED(m_moduleId.c_str(), kGetFailed, [&] {
    auto found = m_strings.find(key);
    if (found == m_strings.end())
      MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_OBJECT_NOT_FOUND, kNotFound, key.c_str());
    return found->second;
  });
}

RK_BASE::_RK_VARIANT MetaData::GetVariant(const std::string& key) {
  auto found = m_variants.find(key);
  if (found == m_variants.end())
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_OBJECT_NOT_FOUND, kNotFound, key.c_str());
  return found->second;
}

_RK_UUID MetaData::GetUuid(const std::string& key) {
  auto found = m_uuids.find(key);
  if (found == m_uuids.end())
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_OBJECT_NOT_FOUND, kNotFound, key.c_str());
  return found->second;
}

RK_BASE::IRkUnknown* MetaData::GetIRkUnknown(const std::string& key) {
  auto found = m_objects.find(key);
  if (found == m_objects.end())
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_OBJECT_NOT_FOUND, kNotFound, key.c_str());
  RkAutoRef<RK_BASE::IRkUnknown> copy(found->second);
  return copy.Detach();
}

const void* MetaData::GetBuffer(const std::string& key, unsigned* length) {
  auto found = m_buffers.find(key);
  if (found == m_buffers.end())
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_OBJECT_NOT_FOUND, kNotFound, key.c_str());
  if (length) *length = found->second.Length();
  return found->second.Data();
}

void MetaData::SetString(const std::string& key, const std::string& value) {
  MPF_STL_GUARDED(m_moduleId.c_str(), kSetFailed, [&] { m_strings[key] = value; });
}

void MetaData::SetVariant(const std::string& key, const RK_BASE::_RK_VARIANT& value) {
  MPF_STL_GUARDED(m_moduleId.c_str(), kSetFailed, [&] { m_variants[key] = value; });
}

void MetaData::SetUuid(const std::string& key, const _RK_UUID& value) {
  MPF_STL_GUARDED(m_moduleId.c_str(), kSetFailed, [&] { m_uuids[key] = value; });
}

void MetaData::SetIRkUnknown(const std::string& key, RK_BASE::IRkUnknown* value) {
  MPF_STL_GUARDED(m_moduleId.c_str(), kSetFailed, [&] {
    RkAutoRef<RK_BASE::IRkUnknown> held(value, 1);
    m_objects[key] = std::move(held);
  });
}

void MetaData::SetBuffer(const std::string& key, const void* data, unsigned length) {
  if (!data) {
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_NULL_POINTER, "MetaData::SetBuffer: 'pBuffer' argument is NULL");
  }
  if (length == 0) {
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_INVALID_ARGUMENT,
                  "MetaData::SetBuffer: 'length' argument is NULL");
  }
  auto* copy = new (std::nothrow) unsigned char[length];
  if (!copy) MPF_THROW_MSG(kSdkModuleId, MPF::F_MEM_ALLOCATION, "Failed to allocate event data buffer");
  std::memcpy(copy, data, length);
  AutoBuffer bytes(copy, length);
  MPF_STL_GUARDED(m_moduleId.c_str(), "MetaData::SetBuffer:<STL>: %s.", [&] {
    auto found = m_buffers.find(key);
    if (found != m_buffers.end()) {
      found->second = std::move(bytes);
    } else {
      m_buffers.emplace(key, std::move(bytes));
    }
  });
}

}  // namespace MPF_SDK
