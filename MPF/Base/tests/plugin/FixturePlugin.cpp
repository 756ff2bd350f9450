// FixturePlugin.cpp: a media plug-in for the frame's tests: its load fails like one whose host
// lacks the allocator, and with a host it hands out a probe that throws.
#include "FixtureProbe.h"

#include "RkFoundation/RkException.h"

#define FIXTURE_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

using RK_BASE::RkException;

namespace {

const char kModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Fixture";

class Probe : public FixtureProbe {
 public:
  void Raise() override {
    RkException e(kModuleId, -13, "no class %s here", "6B29FC40-CA47-1067-B31D-00DD010662DA");
    e.SetThrowPoint(__LINE__, __FILE__);
    // Thrown by value, as the media code does; its copy fails only without memory.
    throw e;  // NOLINT(cert-err60-cpp)
  }
  void Release() override { delete this; }
};

}  // namespace

FIXTURE_PLUGIN_EXPORT void* MPFLoadPlugin(void* host, RkException** error) {
  try {
    if (!host) {
      throw RkException(RkException(kModuleId, -20, "allocator missing"), kModuleId, 0,
                        "IRkUnknown::GetInterface failed to find the specified interface.");
    }
    return new Probe;
  } catch (const RkException& e) {
    if (error) *error = e.Clone();
  } catch (...) {
    if (error)
      *error =
          RkException(kModuleId, -43, "An unknown exception was caught in the plugin load method").Clone();
  }
  return nullptr;
}

FIXTURE_PLUGIN_EXPORT void MPFUnloadPlugin() {}
