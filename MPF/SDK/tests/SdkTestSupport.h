// SdkTestSupport.h: doubles and helpers shared by the SDK's tests: a capturing log service, an
// allocator, buffers and plug-in hosts.
#ifndef MPF_SDK_TESTS_SDKTESTSUPPORT_H
#define MPF_SDK_TESTS_SDKTESTSUPPORT_H

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/ILoggingService.h"
#include "MPF/SDK/IMemoryAllocator.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/RkAutoRef.h"
#include "RkCore/RkUuid.h"
#include "RkFoundation/RkException.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace SdkTest {

/// The reference count of a counted object, read by taking and dropping one.
template <class T>
int RefCount(T* object) {
  object->AddRef();
  return object->Release();
}

/// Runs `body` and returns the RkException it raised; fails the test when it raises none.
template <class Body>
RK_BASE::RkException Raised(Body&& body) {
  try {
    body();
  } catch (const RK_BASE::RkException& e) {
    return e;
  }
  ADD_FAILURE() << "no RkException raised";
  return RK_BASE::RkException();
}

inline std::string ModuleId(const char* path) { return std::string(RK_MODULE_ID_PREFIX) + path; }

/// A logging service that keeps every line and accepts every value offered to it.
class CaptureService : public MPF_SDK::BaseObject, public MPF_SDK::ILoggingService {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (RK_CORE::RkUuid(iid) == MPF_SDK::ILoggingService::Uuid()) {
      AddRef();
      *out = static_cast<MPF_SDK::ILoggingService*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }

  int Write(MPF_SDK::_LOG_LEVEL level, const char* text) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.emplace_back(level, text);
    return m_result;
  }
  int OnSetLogState(int enabled) override { return enabled; }
  MPF_SDK::_LOG_LEVEL OnSetLogLevel(MPF_SDK::_LOG_LEVEL level) override { return level; }
  unsigned OnSetLogFlags(unsigned flags) override { return flags; }

  void SetWriteResult(int result) { m_result = result; }
  std::vector<std::pair<int, std::string>> Lines() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
  }
  bool Contains(const std::string& text) {
    for (const auto& line : Lines()) {
      if (line.second.find(text) != std::string::npos) return true;
    }
    return false;
  }
  /// How many lines hold `text`.
  int Count(const std::string& text) {
    int count = 0;
    for (const auto& line : Lines()) count += line.second.find(text) != std::string::npos ? 1 : 0;
    return count;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::pair<int, std::string>> m_lines;
  int m_result = 1;
};

/// Registers a CaptureService, switches logging on at the debug level without prefixes,
/// and puts the process-wide log state back to its initial values when it goes.
class ScopedLogCapture {
 public:
  ScopedLogCapture() : m_service(new CaptureService) {
    MPF_SDK::Log::AddLoggingService("capture", m_service);
    MPF_SDK::Log::SetLogState(1);
    MPF_SDK::Log::SetLogLevel(MPF_SDK::LOGLEVEL_DEBUG);
    MPF_SDK::Log::SetLogFlags(0);
  }
  ~ScopedLogCapture() {
    MPF_SDK::Log::SetLogLevel(MPF_SDK::LOGLEVEL_WARNING);
    MPF_SDK::Log::SetLogState(0);
    MPF_SDK::Log::SetLogFlags(0);
    MPF_SDK::Log::RemoveAllServices();
    m_service->Release();
  }
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  CaptureService* operator->() { return m_service; }

 private:
  CaptureService* m_service;
};

/// A buffer that only counts its references; the links queue it by pointer.
class TestBuffer : public MPF_SDK::BaseObject, public MPF::IBuffer {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (RK_CORE::RkUuid(iid) == MPF::IBuffer::Uuid()) {
      AddRef();
      *out = static_cast<MPF::IBuffer*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }

  unsigned GetSize() override { return 0; }
  void SetDataLength(unsigned) override {}
  unsigned GetDataLength() override { return 0; }
  unsigned char* Map() override { return nullptr; }
  void Unmap() override {}
  void SetDiscontinuity(int) override {}
  int GetPaceable() override { return 1; }
  void SetPaceable(int) override {}
  unsigned GetOffset() override { return 0; }
  void SetOffset(unsigned) override {}
  int GetDiscontinuity() override { return 0; }
  void SetSampleTime(unsigned long long) override {}
  unsigned long long GetSampleTime() override { return 0; }
  void LockForReading() override {}
  void LockForWriting() override {}
  int TryLockForReading() override { return 1; }
  int TryLockForWriting() override { return 1; }
  void Unlock() override {}
};

/// An allocator over malloc that records what it was asked to free.
class TestAllocator : public MPF_SDK::BaseObject, public MPF::IMemoryAllocator {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (RK_CORE::RkUuid(iid) == MPF::IMemoryAllocator::Uuid()) {
      AddRef();
      *out = static_cast<MPF::IMemoryAllocator*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }

  void* Allocate(unsigned size, unsigned, unsigned* blockSize) override {
    m_allocated.push_back(size);
    if (blockSize) *blockSize = size;
    return std::malloc(size);
  }
  void Free(void* block, unsigned size) override {
    m_freed.emplace_back(block, size);
    std::free(block);
  }
  RkAutoRef<MPF::IBuffer> GetBuffer(unsigned, unsigned) override {
    return RkAutoRef<MPF::IBuffer>(new TestBuffer, 0);
  }

  std::vector<unsigned> m_allocated;
  std::vector<std::pair<void*, unsigned>> m_freed;
};

/// A plug-in host as the framework's plug-in manager is one: not counted, and answering
/// MPF::IMemoryAllocator when it has an allocator.
class TestHost : public RK_BASE::IRkUnknown {
 public:
  explicit TestHost(MPF::IMemoryAllocator* allocator) : m_allocator(allocator) {}
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (m_allocator && RK_CORE::RkUuid(iid) == MPF::IMemoryAllocator::Uuid()) {
      m_allocator->AddRef();
      *out = m_allocator;
      return 1;
    }
    if (RK_CORE::RkUuid(iid) == RK_BASE::IRkUnknown::Uuid()) {
      *out = static_cast<RK_BASE::IRkUnknown*>(this);
      return 1;
    }
    return 0;
  }
  _RK_UUID GetClassId() override { return RK_EMPTY_UUID; }

 private:
  MPF::IMemoryAllocator* m_allocator;
};

}  // namespace SdkTest

#endif
