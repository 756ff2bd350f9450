// EventRouterHost.cpp: runs the tests' event router device on loopback and hands it commands read from stdin.
//
//   EventRouterHost <dir> <serviceId>
// runs the device of <dir>/Public/Device.xml (the working directory is <dir>)
// and prints "ALIVE <urlBase>" once it runs. Each line read is a command of
// the EventLogging service <serviceId> (see EventRouterService.h), answered
// "OK <line>" or "BAD <line>" after it ran; "bye" ends the device (its
// bye-bye goes out) and prints "BYE"; so does the end of the input.
#include "EventRouterService.h"

#include "System/ServiceFrame.h"
#include "System/SimHost.h"
#include "System/SimServiceManager.h"
#include "System/ZentorrDevice.h"

#include <unistd.h>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3 || chdir(argv[1]) != 0) {
    std::cerr << "usage: EventRouterHost <dir> <serviceId>\n";
    return 2;
  }
  auto* manager = new devsim::SimServiceManager();
  int exitCode = 0;
  {
    devsim::SimHost host(manager);
    if (!host.Start("Public/Device.xml", "127.0.0.1", 30000)) {
      svcframe::Print("ERROR the device did not start\n");
      exitCode = 1;
    } else {
      ZentorrService* service = host.Device()->GetService(argv[2], 0, 1);
      INTERFACE_ZT part = nullptr;
      if (service == nullptr || service->QueryInterface(IEventRouterScript::Guid(), &part) != 1) {
        svcframe::Print(std::string("ERROR no router service ") + argv[2] + "\n");
        exitCode = 1;
      } else {
        auto* script = static_cast<IEventRouterScript*>(part);
        svcframe::Print("ALIVE " + ZentorrDevice::urlBase + "\n");
        std::string line;
        while (std::getline(std::cin, line) && line != "bye")
          svcframe::Print((script->Command(line) ? "OK " : "BAD ") + line + "\n");
      }
      if (service != nullptr) service->Release(-1);
      host.Stop();
      svcframe::Print("BYE\n");
    }
  }
  manager->Release(-1);
  return exitCode;
}
