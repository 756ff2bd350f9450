// BaseObjectParams.cpp: the parameter table of media objects and devices, its batches and typed conversions.
#include "MPF/SDK/BaseObjectParams.h"

#include "MPF/SDK/FSXml.h"
#include "MPF/SDK/ObjectParam.h"
#include "MPF/SDK/RkAutoRef.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"
#include "SdkInternal.h"

#include <cerrno>
#include <new>

namespace MPF_SDK {

// Keeps parameters as a map from name to string and converts to and from numbers at the edges. The
// typed setters format their value and go through SetString, which stores it and then calls
// ParamsChanged, the hook where a derived class picks the value up; the typed getters parse what
// GetString finds. Writes need an open batch, between BeginParams and EndParams, while reads work
// at any time.
BaseObjectParams::BaseObjectParams(const std::string& name, std::string moduleId)
    : BaseObject(name), m_moduleId(std::move(moduleId)) {}

BaseObjectParams::~BaseObjectParams() = default;

int BaseObjectParams::AddRef() { return BaseObject::AddRef(); }

int BaseObjectParams::Release() { return BaseObject::Release(); }

int BaseObjectParams::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_THROW_MSG(kFrameworkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  if (RK_CORE::RkUuid(iid) == MPF::IObjectParams::Uuid()) {
    AddRef();
    *out = static_cast<MPF::IObjectParams*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID BaseObjectParams::GetClassId() { return kClsIdBaseObjectParams; }

// A flag, not a counter: after two calls a single EndParams closes the batch.
void BaseObjectParams::BeginParams() { m_batchOpen = 1; }

void BaseObjectParams::EndParams() { m_batchOpen = 0; }

namespace {

[[noreturn]] void ThrowBatchClosed(const std::string& moduleId) {
  MPF_THROW_MSG(moduleId.c_str(), MPF::F_CHANGE_NOT_ALLOWED,
                "BeginParams must be called before setting parameters.");
}

}  // namespace

void BaseObjectParams::SetString(std::string name, std::string value, int strict) {
  if (!m_batchOpen) ThrowBatchClosed(m_moduleId);
  // Stored before the hook runs, because an override can read the new value back through the
  // interface it is handed. A repeated name overwrites the old value.
  m_params[name] = value;
  ParamsChanged(static_cast<MPF::IObjectParams*>(this), name, strict);
}

std::string BaseObjectParams::GetString(std::string name) {
  // Unlike operator[], find adds no empty entry for an unknown name, so a missing parameter throws
  // here and in the typed getters too.
  auto found = m_params.find(name);
  if (found == m_params.end()) MPF_THROW(kSdkModuleId, MPF::F_OBJECT_NOT_FOUND);
  return found->second;
}

void BaseObjectParams::SetInt(std::string name, int value) {
  if (!m_batchOpen) ThrowBatchClosed(m_moduleId);
  // SetInt(name, -5) stores "-5", which GetInt parses back in base 10; strict is passed as 1.
  SetString(name, stl_str_from_int(value, 10), 1);
}

int BaseObjectParams::GetInt(std::string name) {
  return static_cast<int>(stl_str_to_int(GetString(name), 10));
}

void BaseObjectParams::SetUInt(std::string name, unsigned int value) {
  if (!m_batchOpen) ThrowBatchClosed(m_moduleId);
  SetString(name, stl_str_from_uint(value, 10), 1);
}

unsigned int BaseObjectParams::GetUInt(std::string name) {
  return static_cast<unsigned int>(stl_str_to_uint(GetString(name), 10));
}

void BaseObjectParams::SetDouble(std::string name, double value) {
  if (!m_batchOpen) ThrowBatchClosed(m_moduleId);
  SetString(name, stl_str_from_double(value), 1);
}

double BaseObjectParams::GetDouble(std::string name) { return stl_str_to_double(GetString(name)); }

MPF::ICollection<RK_BASE::IRkUnknown>* BaseObjectParams::GetParameters() {
  RkAutoRef<Collection<RK_BASE::IRkUnknown>> collection(Internal::NewObjectCollection(m_moduleId.c_str()), 0);
  for (const auto& entry : m_params) {
    RkAutoRef<MPFSDK::ObjectParam> record(new (std::nothrow) MPFSDK::ObjectParam(), 0);
    if (!record) {
      errno = ENOMEM;
      MPF_THROW(m_moduleId.c_str(), MPF::F_MEM_ALLOCATION);
    }
    record->SetName(entry.first);
    record->SetValue(entry.second);
    void* param = nullptr;
    if (!record->QueryInterface(MPF::IObjectParam::Uuid(), &param))
      MPF_THROW(m_moduleId.c_str(), MPF::F_MISSING_INTERFACE);
    // Takes over the reference QueryInterface added, so both it and record let go at the end of
    // each turn.
    RkAutoRef<MPF::IObjectParam> held(static_cast<MPF::IObjectParam*>(param), 0);
    collection->Add(held.RawPtr());
  }
  void* result = nullptr;
  // QueryInterface adds the reference the caller receives; the one held by collection is dropped
  // on return.
  if (!collection->QueryInterface(MPF::ICollection<RK_BASE::IRkUnknown>::Uuid(), &result)) {
    MPF_THROW(m_moduleId.c_str(), MPF::F_MISSING_INTERFACE);
  }
  return static_cast<MPF::ICollection<RK_BASE::IRkUnknown>*>(result);
}

void BaseObjectParams::ParamsChanged(MPF::IObjectParams*, std::string, int) {}

}  // namespace MPF_SDK
