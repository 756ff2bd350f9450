// UpnpSettingsCommon.h: the SSDP port list and thread-pool settings that UpnpConfig and VarnoConfig share.
#ifndef ZT_VALUETYPES_SOURCE_UPNPSETTINGSCOMMON_H
#define ZT_VALUETYPES_SOURCE_UPNPSETTINGSCOMMON_H

#include "System/RkThrow.h"
#include "System/XML.h"
#include "TypesXml.h"

#include <string>
#include <vector>

namespace UPNP_SETTINGS {

/// The direction flags of an SSDP port, and their attributes in XML.
const unsigned char kIn = 1;
const unsigned char kOut = 2;
const unsigned char kSearch = 4;

/// What a configuration does with a port given without any flag.
enum class NoFlags { kRefuse, kSkip };

/// Appends `port` with `flags` to `ports`. Port 0 is refused (-7 naming
/// "port" as the argument of `op`, thrown at `line` of `src`); a port
/// without flags is refused the same way or skipped, as `noFlags` says.
template <class Info>
void AddSsdpPort(std::vector<Info>& ports, unsigned short port, unsigned char flags, NoFlags noFlags,
                 const char* op, const char* src, unsigned line) {
  if (port == 0) RkThrowInvalidArg("port", op, line, src);
  if (flags == 0) {
    if (noFlags == NoFlags::kSkip) return;
    RkThrowInvalidArg("flags", op, line, src);
  }
  RkGuardForeign(src, line, line, [&] { ports.push_back(Info{port, flags}); });
}

/// Port and flags of entry `index` of `ports` (each output only when given);
/// 0 when there is no such entry.
template <class Info>
int GetSsdpPort(const std::vector<Info>& ports, unsigned int index, unsigned short* port,
                unsigned char* flags) {
  if (index >= ports.size()) return 0;
  if (port != nullptr) *port = ports[index].port;
  if (flags != nullptr) *flags = ports[index].flags;
  return 1;
}

/// One "port" child of `ssdp` per entry of `ports`: the port number, with
/// the attributes "in", "out" and "search" each "1" or "0".
template <class Info>
void AppendSsdpPorts(XMLElement& ssdp, const std::vector<Info>& ports) {
  XMLDocument doc;
  ssdp.GetDocument(doc);
  auto flag = [](XMLElement& port, const char* name, bool set) {
    XMLAttribute attribute;
    attribute.Create(port, name, set ? "1" : "0");
    port.AddAttribute(attribute);
  };
  for (const Info& info : ports) {
    XMLElement port;
    port.Create(doc, "port", std::to_string(info.port).c_str());
    flag(port, "in", (info.flags & kIn) != 0);
    flag(port, "out", (info.flags & kOut) != 0);
    flag(port, "search", (info.flags & kSearch) != 0);
    ssdp.AppendElement(port);
  }
}

/// Hands `add` every "port" element at or below `scope` with the flags its
/// attributes set (only the text "1" sets one). What `add` throws ends the
/// read.
template <class Add>
void ReadSsdpPorts(XMLElement& scope, Add add) {
  auto flag = [](XMLElement& port, const char* name) {
    XMLAttribute attribute;
    return port.GetAttributeByName(name, attribute) != 0 && attribute.GetAttributeValue() == "1";
  };
  for (XMLElement& port : TYPES_XML::SubtreeElements(scope, "port")) {
    unsigned char flags = 0;
    if (flag(port, "in")) flags |= kIn;
    if (flag(port, "out")) flags |= kOut;
    if (flag(port, "search")) flags |= kSearch;
    add(port, flags);
  }
}

/// The four thread-pool settings of a configuration, held where it keeps
/// them.
struct ThreadPool {
  unsigned int& minThreads;
  unsigned int& maxThreads;
  unsigned int& jobsPerThread;
  unsigned int& threadIdleTime;
};

/// Refuses thread-pool values the SDK cannot run with, naming the first bad
/// one as the argument of `op` thrown in `src`, and stores them otherwise.
inline void SetThreadPool(const ThreadPool& pool, const char* op, const char* src, unsigned int minThreads,
                          unsigned int maxThreads, unsigned int jobsPerThread, unsigned int threadIdleTime) {
  if (minThreads == 0 || maxThreads < minThreads) RkThrowInvalidArg("minThreads", op, __LINE__, src);
  if (maxThreads == 0) RkThrowInvalidArg("maxThreads", op, __LINE__, src);
  if (jobsPerThread == 0) RkThrowInvalidArg("jobsPerThread", op, __LINE__, src);
  if (threadIdleTime == 0) RkThrowInvalidArg("threadIdleTime", op, __LINE__, src);
  pool.minThreads = minThreads;
  pool.maxThreads = maxThreads;
  pool.jobsPerThread = jobsPerThread;
  pool.threadIdleTime = threadIdleTime;
}

/// Each setting to its output, where one is given.
inline void GetThreadPool(const ThreadPool& pool, unsigned int* minThreads, unsigned int* maxThreads,
                          unsigned int* jobsPerThread, unsigned int* threadIdleTime) {
  auto put = [](unsigned int value, unsigned int* out) {
    if (out != nullptr) *out = value;
  };
  put(pool.minThreads, minThreads);
  put(pool.maxThreads, maxThreads);
  put(pool.jobsPerThread, jobsPerThread);
  put(pool.threadIdleTime, threadIdleTime);
}

/// A child "threadPool" holding the four settings as signed decimal text
/// (readers of older files expect it).
inline void AppendThreadPool(XMLElement& element, const ThreadPool& pool) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement holder;
  holder.Create(doc, "threadPool", nullptr);
  TYPES_XML::Append(holder, "minThreads", TYPES_XML::Signed(pool.minThreads));
  TYPES_XML::Append(holder, "maxThreads", TYPES_XML::Signed(pool.maxThreads));
  TYPES_XML::Append(holder, "jobsPerThread", TYPES_XML::Signed(pool.jobsPerThread));
  TYPES_XML::Append(holder, "threadIdleTime", TYPES_XML::Signed(pool.threadIdleTime));
  element.AppendElement(holder);
}

/// Reads each setting found anywhere below `element`, unchecked; a missing
/// one keeps its value.
inline void ReadThreadPool(XMLElement& element, const ThreadPool& pool) {
  XMLElement found;
  if (TYPES_XML::Lookup(element, "minThreads", found)) pool.minThreads = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "maxThreads", found)) pool.maxThreads = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "jobsPerThread", found)) pool.jobsPerThread = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "threadIdleTime", found)) pool.threadIdleTime = TYPES_XML::Uint32(found);
}

}  // namespace UPNP_SETTINGS

#endif
