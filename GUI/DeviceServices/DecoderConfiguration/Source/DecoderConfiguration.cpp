// DecoderConfiguration.cpp: the console's decoder configuration service and its entry.
#include "DecoderConfiguration.h"

#include "System/MainWindow.h"
#include "System/ConsoleServiceFrame.h"
#include "System/DecoderConfig.h"
#include "System/HeldRef.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrDevice.h"
#include "System/ZtPluginEntry.h"

#include <string>

using namespace DECODER_CONFIGURATION;

DecoderConfiguration::DecoderConfiguration(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

DecoderConfiguration::~DecoderConfiguration() = default;

int DecoderConfiguration::OnActionRequest(UpnpActionRequest& request) {
  remoteui::RunAction(*this, request, SERVICE_NAME, [this](remoteui::Action& action) {
    // Asked as the decoder's other services ask; the console has one configuration for all boards.
    int board = 0;
    static_cast<void>(action.mainWindow.GetBoardNumber(&board));
    if (action.Is(ACT_NAME_GET_CONFIGURATION)) {
      // Without an owning device the request is left as it is: the runtime answers it empty.
      svcframe::Ref<ZentorrDevice> owner(GetOwner());
      if (owner.Get() == nullptr) return;
      svcframe::ValueObject config(DecoderConfig::Guid());
      action.Respond();
      action.request.AddResponseArgument(PAR_NAME_DECODER_CONFIG, config.Xml());
    } else if (action.Is(ACT_NAME_SET_CONFIGURATION)) {
      svcframe::Ref<ZentorrDevice> owner(GetOwner());
      if (owner.Get() == nullptr) return;
      // Read whole, so that a malformed configuration is refused, and then dropped: the console
      // applies none.
      svcframe::ValueObject config(DecoderConfig::Guid());
      if (!remoteui::ReadValueObject(action.request, PAR_NAME_DECODER_CONFIG, config.Xml())) {
        remoteui::Refuse(action.request);
        return;
      }
      action.Respond();
    } else if (action.Is(ACT_NAME_RESET_CONFIGURATION) || action.Is(ACT_NAME_IDENTIFY)) {
      // Nothing to reset or show: the runtime's empty reply acknowledges them.
    } else {
      remoteui::Refuse(action.request);
    }
  });
  return 1;
}

int DecoderConfiguration::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  remoteui::AcceptEmptySubscription(*this, request);
  return 1;
}

// Catches nothing: a failure to make the service reaches the device runtime's loader.
ZT_PLUGIN_ENTRY int NewDecoderConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return remoteui::NewConsoleService<ZentorrService, DecoderConfiguration>(owner, urn, out, SERVICE_NAME,
                                                                           false);
}
