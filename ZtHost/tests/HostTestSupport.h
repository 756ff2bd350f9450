// HostTestSupport.h: what the device runtime's tests share: device directories, descriptions.
#ifndef ZT_ZTHOST_TESTS_HOSTTESTSUPPORT_H
#define ZT_ZTHOST_TESTS_HOSTTESTSUPPORT_H

#include "LibmapRows.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace hosttest {

/// The whole text of `path`; empty when it can't be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr const char* kEchoType = "urn:schemas-varno-com:service:HostEcho:1";
constexpr const char* kEchoId = "urn:varno-com:serviceId:HostEcho-1";
constexpr const char* kRootType = "urn:schemas-varno-com:device:HostRoot:1";
constexpr const char* kCamType = "urn:schemas-varno-com:device:HostTestCam:1";

/// Rows of the fixture library for the library map.
constexpr const char* kContainerRow =
    "  <class linlib=\"ZtHostFixtures.so\" "
    "guid=\"8e52d903-3d81-4936-8e7c-55b371df9893\">EventContainer</class>\n";
constexpr const char* kHalRow =
    "  <class linlib=\"ZtHostFixtures.so\" "
    "guid=\"0575d0a4-ab83-4e62-b00c-d036811cafb1\">CRkHALManager</class>\n";

/// A device directory of one test: a temporary directory made the working
/// directory, with "Private/Libmap.xml" (the types' map plus `rows`) and an
/// empty "Public". Each test runs in a process of its own, so the loader
/// reads this map.
class HostDir {
 public:
  explicit HostDir(const std::string& rows = kContainerRow) : m_dir("zthost") {
    std::ifstream in(std::string(ZT_TESTING_DEVICE_DIR) + "/Private/Libmap.xml");
    std::stringstream text;
    text << in.rdbuf();
    // A row of the tests replaces the map's row of its class.
    const std::string map = ZT_TYPES::ReplaceLibmapRows(text.str(), rows);
    m_dir.Write("Private/Libmap.xml", map);
    m_dir.Write("Public/.keep", "");
    char cwd[4096] = {0};
    if (getcwd(cwd, sizeof cwd) != nullptr) m_previous = cwd;
    m_ok = !m_dir.Path().empty() && !map.empty() && chdir(m_dir.Path().c_str()) == 0;
  }
  ~HostDir() {
    if (!m_previous.empty() && chdir(m_previous.c_str()) != 0)
      ADD_FAILURE() << "cannot return to " << m_previous;
  }
  HostDir(const HostDir&) = delete;
  HostDir& operator=(const HostDir&) = delete;

  bool Ok() const { return m_ok; }
  std::string Path(const std::string& relative) const { return m_dir.Path(relative); }
  /// Writes `content` below the directory; the path relative to it back.
  std::string Write(const std::string& relative, const std::string& content) const {
    m_dir.Write(relative, content);
    return relative;
  }

 private:
  zttest::TempDir m_dir;
  std::string m_previous;
  bool m_ok = false;
};

/// One service element.
inline std::string Service(const std::string& type, const std::string& id, const std::string& extra = "") {
  return "<service><serviceType>" + type + "</serviceType><serviceId>" + id + "</serviceId>" +
         "<SCPDURL>/scpd.xml</SCPDURL><controlURL>/control/" + id + "</controlURL><eventSubURL>/event/" + id +
         "</eventSubURL>" + extra + "</service>";
}

/// One device element: its fields, then its services and embedded devices.
inline std::string Device(const std::string& type, const std::string& udn, const std::string& services,
                          const std::string& devices = "", const std::string& attributes = "",
                          bool model = true) {
  std::string text = "<device" + attributes + "><deviceType>" + type + "</deviceType><friendlyName>Name of " +
                     udn + "</friendlyName><manufacturer>Varno</manufacturer>";
  if (model) text += "<modelName>HostModel</modelName><modelNumber>7</modelNumber>";
  text += "<UDN>" + udn + "</UDN>";
  if (!services.empty()) text += "<serviceList>" + services + "</serviceList>";
  if (!devices.empty()) text += "<deviceList>" + devices + "</deviceList>";
  return text + "</device>";
}

/// A whole description around its root device element.
inline std::string Description(const std::string& root) {
  return "<?xml version=\"1.0\"?>\n<root "
         "xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major>"
         "<minor>0</minor></specVersion>" +
         root + "</root>\n";
}

/// An entry of a plug-in or fixture library, looked up by the loader.
template <class F>
F Entry(const char* library, const char* name) {
  return reinterpret_cast<F>(const_cast<void*>(ZentorrLoader::LoadEntryProc(library, name, 1)));
}

inline int EchoAlive() { return Entry<int (*)()>("UpnpHostEcho.so", "HostEchoAlive")(); }
inline int ContainerQueued() { return Entry<int (*)()>("ZtHostFixtures.so", "HostFixtureQueued")(); }

}  // namespace hosttest

#endif
