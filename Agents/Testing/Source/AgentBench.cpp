// AgentBench.cpp: the agents' test bench: scripted device, recording sink, multicast capture.
#include "AgentBench/AgentBench.h"

#include "System/RkException.h"
#include "System/SocketUtil.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrService.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace agenttest {

namespace {

std::string ServiceElement(const std::string& type, const std::string& id) {
  return "<service><serviceType>" + type + "</serviceType><serviceId>" + id +
         "</serviceId><SCPDURL>/scpd.xml</SCPDURL><controlURL>/control/" + id +
         "</controlURL><eventSubURL>/event/" + id + "</eventSubURL></service>";
}
