// EventData.cpp: the event payload's five kinds of value and its query.
#include "MPF/SDK/EventData.h"

#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"
#include "SdkInternal.h"

#include <cstring>
#include <new>

namespace MPF_SDK {

namespace {

const char kNotFound[] = "Value %s not found in event data.";

}  // namespace

EventData::EventData(const std::string& moduleId) : BaseObject("MPF_SDK::EventData"), m_moduleId(moduleId) {}

EventData::EventData(const std::string& name, const std::string& moduleId)
    : BaseObject(name), m_moduleId(moduleId) {}

EventData::~EventData() = default;

int EventData::AddRef() { return BaseObject::AddRef(); }

int EventData::Release() { return BaseObject::Release(); }

int EventData::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_THROW_MSG(kSdkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  if (RK_CORE::RkUuid(iid) == MPF::IEventData::Uuid()) {
    AddRef();
    *out = static_cast<MPF::IEventData*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID EventData::GetClassId() { return kClsIdEventData; }

std::string EventData::GetString(const std::string& key) {
  return MPF_STL_GUARDED(m_moduleId.c_str(), "Unable to access stl map in EventData::GetString - %s", [&] {
    auto found = m_strings.find(key);
    if (found == m_strings.end())
      MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_OBJECT_NOT_FOUND, kNotFound, key.c_str());
    return found->second;
  });
}

const RK_BASE::_RK_VARIANT& EventData::GetVariant(const std::string& key) {
  auto found = m_variants.find(key);
  if (found == m_variants.end())
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_OBJECT_NOT_FOUND, kNotFound, key.c_str());
  return found->second;
}

const _RK_UUID& EventData::GetUuid(const std::string& key) {
  auto found = m_uuids.find(key);
  if (found == m_uuids.end())
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_OBJECT_NOT_FOUND, kNotFound, key.c_str());
  return found->second;
}

RK_BASE::IRkUnknown* EventData::GetIRkUnknown(const std::string& key) {
  auto found = m_objects.find(key);
  if (found == m_objects.end())
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_OBJECT_NOT_FOUND, kNotFound, key.c_str());
  RkAutoRef<RK_BASE::IRkUnknown> copy(found->second);
  return copy.Detach();
}

const void* EventData::GetBuffer(const std::string& key, unsigned int* length) {
  auto found = m_buffers.find(key);
  if (found == m_buffers.end())
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_OBJECT_NOT_FOUND, kNotFound, key.c_str());
  if (length) *length = found->second.Length();
  return found->second.Data();
}

void EventData::SetString(const std::string& key, const std::string& value) {
  MPF_STL_GUARDED(m_moduleId.c_str(), "Unable to update or insert into stl map in EventData::SetString - %s",
                  [&] { m_strings[key] = value; });
}

void EventData::SetVariant(const std::string& key, const RK_BASE::_RK_VARIANT& value) {
  MPF_STL_GUARDED(m_moduleId.c_str(), "Unable to update or insert into stl map in EventData::SetVariant - %s",
                  [&] { m_variants[key] = value; });
}

void EventData::SetUuid(const std::string& key, const _RK_UUID& value) {
  MPF_STL_GUARDED(m_moduleId.c_str(), "Unable to update or insert into stl map in EventData::SetUuid - %s",
                  [&] { m_uuids[key] = value; });
}

void EventData::SetIRkUnknown(const std::string& key, RK_BASE::IRkUnknown* value) {
  MPF_STL_GUARDED(m_moduleId.c_str(),
                  "Unable to update or insert into stl map in EventData::SetIRkUnknown - %s", [&] {
                    RkAutoRef<RK_BASE::IRkUnknown> held(value, 1);
                    m_objects[key] = std::move(held);
                  });
}

void EventData::SetBuffer(const std::string& key, const void* data, unsigned int length) {
  if (!data) {
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_NULL_POINTER,
                  "EventData::SetBuffer: 'pBuffer' argument is NULL");
  }
  if (length == 0) {
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_INVALID_ARGUMENT,
                  "EventData::SetBuffer: 'length' argument is NULL");
  }
  auto* copy = new (std::nothrow) unsigned char[length];
  if (!copy) MPF_THROW_MSG(kSdkModuleId, MPF::F_MEM_ALLOCATION, "Failed to allocate event data buffer");
  std::memcpy(copy, data, length);
  AutoBuffer bytes(copy, length);
  MPF_STL_GUARDED(m_moduleId.c_str(), "EventData::SetBuffer:<STL>: %s", [&] {
    auto found = m_buffers.find(key);
    if (found != m_buffers.end()) {
      found->second = std::move(bytes);
    } else {
      m_buffers.emplace(key, std::move(bytes));
    }
  });
}

}  // namespace MPF_SDK
