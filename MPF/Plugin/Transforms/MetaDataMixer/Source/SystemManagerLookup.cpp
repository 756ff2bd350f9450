// SystemManagerLookup.cpp: the look-ups of the overlay mixer: none, and the system-manager client's.
#include "SystemManagerLookup.h"

#include "ApiCommon/XString.h"
#include "SystemManager/SystemManagerWrapper.h"

namespace VARNO_DATA_MIXER_PLUGIN {

namespace {

// Both answers come without any waiting. The value is cleared as well, so a caller that reuses a
// string does not take an earlier name for this device's.
class NoLookup : public SystemManagerLookup {
 public:
  int AutoDiscoverSM(int) override { return 0; }
  int GetDeviceAttributeValue(int, const std::string&, const std::string&, std::string& value) override {
    value.clear();
    return 0;
  }
};

class ClientLookup : public SystemManagerLookup {
 public:
  int AutoDiscoverSM(int seconds) override { return m_client.AutoDiscoverSM(seconds); }
  int GetDeviceAttributeValue(int loginId, const std::string& deviceUdn, const std::string& attributeName,
                              std::string& value) override {
    VarnoAPI::xstring text{nullptr, 0};
    const int found =
        m_client.GetDeviceAttributeValue(loginId, deviceUdn.c_str(), attributeName.c_str(), &text);
    // A null text, or a length of zero or less, becomes the empty string. The copy has to be made
    // before xfree gives the text back, since value must outlive it.
    value.assign(text.data != nullptr ? text.data : "",
                 text.data != nullptr && text.length > 0 ? text.length : 0);
    VarnoAPI::xfree(&text);
    return found;
  }

 private:
  // Held by value, so each ClientLookup that SystemManagerClient() returns has its own client,
  // which ends with the look-up.
  VarnoAPI::SystemManagerWrapper m_client;
};

}  // namespace

std::unique_ptr<SystemManagerLookup> SystemManagerClient() {
  return std::unique_ptr<SystemManagerLookup>(new ClientLookup);
}

std::unique_ptr<SystemManagerLookup> NoSystemManager() {
  return std::unique_ptr<SystemManagerLookup>(new NoLookup);
}

}  // namespace VARNO_DATA_MIXER_PLUGIN
