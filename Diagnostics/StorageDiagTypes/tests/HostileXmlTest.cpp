// HostileXmlTest.cpp: every reader of the library against documents a peer could send: repeated and missing
// ids, numbers out of range or with trailing text, and very many entries.
#include "DiagTestSupport.h"
#include "System/CollectRequest.h"
#include "System/NVRConfig.h"
#include "System/QVRInfo.h"
#include "System/RkDiagDass.h"
#include "System/RkDiagManager.h"
#include "System/RkDiagMvss.h"
#include "System/RkDiagQvrVolumes.h"
#include "System/RkDiagSebs.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;

// Many entries, as far as the XML layer takes them: it refuses a document
// of 100,000 entries as a whole (-6). The string list of the value types
// reads its items through a node list whose lookup by index walks from the
// start, so its time grows with the square of the count.
constexpr int kMany = 5000;

// `count` copies of `item` with "%d" replaced by their index, under
// `holder` ("entries" unless given; none for "").
std::string Many(const char* item, int count, const std::string& holder = "entries") {
  std::string out = holder.empty() ? "" : "<" + holder + ">";
  const std::string pattern = item;
  const std::string::size_type at = pattern.find("%d");
  for (int i = 0; i < count; ++i) out += pattern.substr(0, at) + std::to_string(i) + pattern.substr(at + 2);
  return holder.empty() ? out : out + "</" + holder + ">";
}

struct Case {
  const char* what;
  CRkGuid guid;
  std::string body;
  int result;
};

class HostileXmlTest : public zttest::LibMapFixture {};

TEST_F(HostileXmlTest, EveryReaderRefusesOrBoundsWhatItCannotHold) {
  const CRkGuid sebs = CRkDiagSebs::Guid(), volumes = CRkDiagQvrVolumes::Guid(), mvss = CRkDiagMvss::Guid(),
                dass = CRkDiagDass::Guid(), manager = CRkDiagManager::Guid(),
                request = CCollectRequest::Guid(), window = CCollectWindow::Guid(),
                config = NVRConfig::Guid(), info = QVRInfo::Guid();
  const Case kCases[] = {
      {"sebs repeated id", sebs, "<entries><entry id='a'/><entry id='a'/></entries>", 0},
      {"sebs missing id", sebs, "<entries><entry><stateCur>1</stateCur></entry></entries>", 0},
      {"sebs huge state", sebs, "<entries><entry id='a'><stateCur>1e99</stateCur></entry></entries>", 0},
      {"sebs many", sebs, Many("<entry id='%d'><stateCur>1</stateCur></entry>", kMany), 1},
      {"volumes repeated id", volumes,
       "<entries><entry><id>a</id></entry><entry><id>a</id></entry></entries>", 1},
      {"volumes trailing text", volumes,
       "<entries><entry><id>a</id><stateCur>0 0</stateCur></entry></entries>", 0},
      {"volumes many", volumes, Many("<entry><id>%d</id><stateCur>1</stateCur></entry>", kMany), 1},
      {"mvss out of range", mvss, "<entries><entry id='a'><stateCur>-2147483649</stateCur></entry></entries>",
       0},
      {"mvss repeated id", mvss, "<entries><entry id='a'/><entry id='a'/></entries>", 0},
      {"mvss many", mvss, Many("<entry id='%d'><stateCur>0</stateCur></entry>", kMany), 1},
      {"dass missing id", dass, "<entries><entry/></entries>", 0},
      {"dass trailing text", dass, "<entries><entry id='a'><statePrev>2\t</statePrev></entry></entries>", 0},
      {"dass many", dass, Many("<entry id='%d'><chainIndex>x</chainIndex></entry>", kMany), 1},
      {"manager long ids", manager, "<newId>" + std::string(100000, 'x') + "</newId><reason>1x</reason>", 1},
      {"request time out of range", request, "<udn/><time>4294967296</time><priority>1</priority>", 0},
      {"request negative priority", request, "<udn/><time>1</time><priority>-1</priority>", 0},
      {"window trailing text", window, "<startTime>1x</startTime>", 0},
      {"window many children", window, Many("<startTime>%d</startTime>", kMany, ""), 1},
      {"config threshold out of range", config, "<pruningThreshold>4294967296</pruningThreshold>", 0},
      {"config many limits", config, Many("<limit priority='%d'>1</limit>", kMany, "storageDaysPerPriority"),
       1},
      {"config many associations", config, Many("<string>%d</string>", kMany, "associationList"), 1},
      {"info id out of range", info, "<id>18446744073709551616</id>", 0},
      {"info many services", info, Many("<string>%d</string>", kMany, "services"), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    CZtAutoRef<Object> object;
    ASSERT_EQ(ZentorrLoader::LoadClass(c.guid, &object.Raw(), 1), 1);
    IXMLSerializable* xml = nullptr;
    ASSERT_EQ(object->QueryInterface(IXMLSerializable::Guid(), reinterpret_cast<INTERFACE_ZT*>(&xml)), 1);
    int result = -100;
    try {
      result = diagtest::Read(*xml, "<r><context>c</context>" + c.body + "</r>");
    } catch (const CRkException& e) {
      ADD_FAILURE() << "document refused: " << e.GetEResult();
    }
    EXPECT_EQ(result, c.result);
    // Whatever was read writes itself again.
    EXPECT_FALSE(diagtest::Written(*xml).empty());
  }
}

}  // namespace
