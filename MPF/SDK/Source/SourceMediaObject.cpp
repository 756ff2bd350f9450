// SourceMediaObject.cpp: flushing tied to the state of a source.
#include "MPF/SDK/SourceMediaObject.h"

#include "MPF/SDK/Log.h"

namespace MPF_SDK {

// Ties flushing to the run state: a stopped source is left flushing, and Run ends the flush before
// the base class starts. Flush begins one on request while the source is not running.
SourceMediaObject::SourceMediaObject(const std::string& name, std::string moduleId, MPF::IFactory* factory,
                                     RkAutoRef<MPF::IMemoryAllocator> allocator, int threaded, int reserved)
    : BaseMediaObject(name, std::move(moduleId), factory, std::move(allocator), threaded, reserved) {}

void SourceMediaObject::Run(float rate) {
  if (IsFlushing() == 1) {
    Log::Write(LOGLEVEL_INFO, "[INFO] End flush triggered in source media object\"%s\".\n",
               LogName().c_str());
    EndFlush();
  }
  BaseMediaObject::Run(rate);
}

void SourceMediaObject::Stop() {
  // The base stops first, so the flush begins only after its Stop has returned; an exception there
  // leaves flushing as it was.
  BaseMediaObject::Stop();
  if (!IsFlushing()) {
    Log::Write(LOGLEVEL_INFO, "[INFO] Begin flush triggered in source media object\"%s\".\n",
               LogName().c_str());
    BeginFlush();
  }
}

void SourceMediaObject::Flush() {
  // A repeated call does nothing, so BeginFlush is not entered twice.
  if (GetState() == MPF::OBJSTATE_RUNNING || IsFlushing()) return;
  Log::Write(LOGLEVEL_INFO, "[INFO] Begin flush triggered in source media object\"%s\".\n",
             LogName().c_str());
  BeginFlush();
}

}  // namespace MPF_SDK
