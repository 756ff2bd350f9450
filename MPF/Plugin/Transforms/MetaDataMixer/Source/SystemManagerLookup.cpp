// SystemManagerLookup.cpp: the look-up used until the process has a system-manager client.
#include "SystemManagerLookup.h"

namespace VARNO_DATA_MIXER_PLUGIN {

namespace {

class NoLookup : public SystemManagerLookup {
 public:
  int AutoDiscoverSM(int) override { return 0; }
  int GetDeviceAttributeValue(int, const std::string&, const std::string&, std::string& value) override {
    value.clear();
    return 0;
  }
};

}  // namespace

std::unique_ptr<SystemManagerLookup> NoSystemManager() {
  return std::unique_ptr<SystemManagerLookup>(new NoLookup);
}

}  // namespace VARNO_DATA_MIXER_PLUGIN
