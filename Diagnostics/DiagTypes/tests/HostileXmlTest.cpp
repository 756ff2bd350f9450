// HostileXmlTest.cpp: documents from the network that try to break each reader of the library: one table
// per reader.
//
// State requests and reported states arrive from other devices. Each case
// gives the document, what the read answers and what the object holds
// afterwards; the AddressSanitizer build of CI runs them all.
#include "DiagLoaded.h"
#include "DiagTestSupport.h"
#include "System/RkDiagAlgorithms.h"
#include "System/RkDiagConfigButton.h"
#include "System/RkDiagDriverFailure.h"
#include "System/RkDiagFan.h"
#include "System/RkDiagFans.h"
#include "System/RkDiagHardDrives.h"
#include "System/RkDiagInputStreams.h"
#include "System/RkDiagNetInfo.h"
#include "System/RkDiagPacketLoss.h"
#include "System/RkDiagPowerOutput.h"
#include "System/RkDiagShutdown.h"
#include "System/RkDiagStatesQuery.h"
#include "System/RkDiagStorageTime.h"
#include "System/RkDiagTemperature.h"
#include "System/RkDiagUps.h"
#include "System/RkDiagWifiErrors.h"
#include "System/RkDiagWifiRssi.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

using diagtest::Loaded;
using diagtest::Read;

// A long run of one element, and elements nested deeper than any reader goes.
std::string Repeat(const std::string& item, int times) {
  // The copies are joined with nothing between them, and a count of 0 or less gives an empty
  // string.
  std::string out;
  for (int i = 0; i < times; ++i) out += item;
  return out;
}

// All the opening tags come before the first closing one, so a depth of 3 is one chain of three
// elements, not three siblings. The tags balance, so the document around it stays well formed and
// only its depth is unusual.
std::string Nested(int depth) { return Repeat("<a>", depth) + Repeat("</a>", depth); }

// Numbers must fit a signed 32-bit integer exactly: -2147483648 is taken, 2147483648 and
// -2147483649 fail, and so do a trailing space, a fraction and hexadecimal. An empty cur still
// counts as present. A document in which nothing is recognised fails as well, while unknown nested
// elements beside a good max do no harm.
TEST(HostileXmlTest, TemperatureReader) {
  const struct {
    std::string xml;
    int result;
    // A sum of the bits asked for in the loop below: 1 for min, 2 for cur, 4 for max. A row with
    // only a max therefore expects 4.
    unsigned int presentBits;  // of min, cur, max, warnings
  } kCases[] = {
      {"<r/>", 0, 0},
      {"<r>just text</r>", 0, 0},
      {"<r><min>abc</min><context>c</context></r>", 0, 0},
      {"<r><max>2147483648</max></r>", 0, 0},
      {"<r><max>-2147483649</max></r>", 0, 0},
      {"<r><cur>12 </cur></r>", 0, 0},
      {"<r><cur>1.5</cur></r>", 0, 0},
      {"<r><cur>0x10</cur></r>", 0, 0},
      {"<r><cur>-2147483648</cur></r>", 1, 2},
      {"<r><cur></cur></r>", 1, 2},
      {"<r><cur><cur>5</cur></cur></r>", 1, 2},
      {"<r>" + Repeat("<min>1</min>", 2000) + "</r>", 1, 1},
      {"<r>" + Nested(300) + "<max>4</max></r>", 1, 4},
  };
  for (const auto& c : kCases) {
    // Only the start of the document goes into the trace, because some rows run to many thousands
    // of characters.
    SCOPED_TRACE(c.xml.substr(0, 80));
    Loaded<CRkDiagTemperature> t;
    // Set before the read so that the check for failed rows means something: without it an empty
    // context would prove nothing.
    t->SetContext("before");
    EXPECT_EQ(Read(*t, c.xml), c.result);
    unsigned int bits = 0;
    // With a null pointer `DthGet` is used only for its answer, whether that number is present.
    // Asking for all five bits also shows that no row brings in a value it did not name.
    for (unsigned int bit : {1u, 2u, 4u, 8u, 16u})
      if (t->DthGet(bit, nullptr)) bits |= bit;
    EXPECT_EQ(bits, c.presentBits);
    // A failed read must leave neither the old context nor the one in the document. The row with a
    // bad min followed by a context of "c" covers both.
    if (c.result == 0) {
      EXPECT_EQ(t->GetContext(), "");
    }
  }
}

// Both readers get the same documents because they share the element names but not the range of
// states. A cur of 2 suits both, 3 and 6 suit the drives only, and 7 suits neither. State elements
// count only inside a states element, and a second states element adds to the first, which gives 2
// entries.
TEST(HostileXmlTest, DriveAndFanListReaders) {
  const struct {
    std::string xml;
    int driveResult;
    unsigned int drives;
    int fanResult;
    unsigned int fans;
  } kCases[] = {
      {"<r><states><state><cur>6</cur><prev>0</prev></state></states></r>", 1, 1, 0, 0},
      {"<r><states><state><cur>2</cur></state></states></r>", 1, 1, 1, 1},
      {"<r><states><state><cur>7</cur></state></states></r>", 0, 0, 0, 0},
      {"<r><states><state><prev>-1</prev></state></states></r>", 0, 0, 0, 0},
      {"<r><states><state><cur>3</cur></state></states></r>", 1, 1, 0, 0},
      {"<r><states><state><cur>99999999999</cur></state></states></r>", 0, 0, 0, 0},
      {"<r><states><state><cur>1</cur></state><state><cur>x</cur></state></states></r>", 0, 0, 0, 0},
      {"<r><states>text<state/></states><states><state/></states></r>", 1, 2, 1, 2},
      {"<r><states><state>" + Nested(200) + "</state></states></r>", 1, 1, 1, 1},
      {"<r><states>" + Repeat("<state><cur>1</cur></state>", 3000) + "</states></r>", 1, 3000, 1, 3000},
      {"<r><state><cur>1</cur></state></r>", 1, 0, 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml.substr(0, 80));
    Loaded<CRkDiagHardDrives> hd;
    hd->SetContext("before");
    EXPECT_EQ(Read(*hd, c.xml), c.driveResult);
    // Checked after failures too: in the row with a good entry followed by a cur of "x" the
    // expected count is 0, so entries already read do not survive a later bad one.
    EXPECT_EQ(hd->GetCount(), c.drives);
    if (c.driveResult == 0) {
      EXPECT_EQ(hd->GetContext(), "");
    }
    Loaded<CRkDiagFans> fans;
    EXPECT_EQ(Read(*fans, c.xml), c.fanResult);
    EXPECT_EQ(fans->GetCount(), c.fans);
  }
}

// One document feeds three readers, each looking at its own element, so a bad mode fails the
// shutdown read while the volts read beside it still succeeds. The alarm flag goes by the presence
// of its element: the text "false" still gives 1.
TEST(HostileXmlTest, FlagVoltsAndModeReaders) {
  const struct {
    std::string xml;
    int fanAlarm;
    int outputResult;
    // 0 is expected both when the element is absent and when it is refused, as for -5. The largest
    // unsigned value, 4294967295, and a leading plus sign are accepted.
    unsigned int volts;
    int shutdownResult;
    // 5 is the mode of an object whose document gave none or gave one that does not parse; the
    // result column tells the two apart, 1 for absent and 0 for refused.
    int mode;
  } kCases[] = {
      {"<r><inAlarm><inAlarm/></inAlarm><volts>5</volts><mode>0</mode></r>", 1, 1, 5, 1, 0},
      {"<r><inAlarm>false</inAlarm><volts>-5</volts><mode>-5</mode></r>", 1, 0, 0, 1, -5},
      {"<r><volts>4294967295</volts><mode>2147483648</mode></r>", 0, 1, 4294967295u, 0, 5},
      {"<r><volts>+7</volts><mode>7 </mode></r>", 0, 1, 7, 0, 5},
      {"<r>" + Repeat("<inAlarm/>", 1000) + "</r>", 1, 1, 0, 1, 5},
      {"<r>" + Nested(300) + "</r>", 0, 1, 0, 1, 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml.substr(0, 80));
    Loaded<CRkDiagFan> fan;
    // The expected result is fixed because no row can fail this reader, not even those the other
    // two refuse.
    EXPECT_EQ(Read(*fan, c.xml), 1);
    EXPECT_EQ(fan->InAlarm(), c.fanAlarm);
    Loaded<CRkDiagPowerOutput> output;
    EXPECT_EQ(Read(*output, c.xml), c.outputResult);
    EXPECT_EQ(output->GetVolts(), c.volts);
    Loaded<CRkDiagShutdown> shutdown;
    EXPECT_EQ(Read(*shutdown, c.xml), c.shutdownResult);
    EXPECT_EQ(shutdown->GetMode(), c.mode);
  }
}

// Entries are keyed, so 2000 copies of one key make a single stream. The two states are judged
// together: a stateCur of 5 passes with a statePrev of 0 but is refused on its own. An entry
// without children passes, while one holding only an unknown element fails.
TEST(HostileXmlTest, InputStreamsReader) {
  // The id and media type that most rows share, so that those rows differ only in what follows the
  // key.
  const std::string key = "<id>s</id><mediaType>0</mediaType>";
  const struct {
    std::string xml;
    int result;
    unsigned int streams;
  } kCases[] = {
      {"<r><entries><entry>" + key + "<stateCur>6</stateCur><statePrev>0</statePrev></entry></entries></r>",
       0, 0},
      {"<r><entries><entry>" + key + "<stateCur>0</stateCur><statePrev>-1</statePrev></entry></entries></r>",
       0, 0},
      {"<r><entries><entry>" + key + "<stateCur>5</stateCur></entry></entries></r>", 0, 0},
      {"<r><entries><entry>" + key + "<statePrev>4</statePrev></entry></entries></r>", 1, 1},
      {"<r><entries><entry>" + key + "<stateCur>5</stateCur><statePrev>0</statePrev></entry></entries></r>",
       1, 1},
      {"<r><entries><entry>" + key + "<stateCur>0</stateCur><statePrev>6</statePrev></entry></entries></r>",
       0, 0},
      {"<r><entries><entry><id>s</id><mediaType>video</mediaType></entry></entries></r>", 0, 0},
      {"<r><entries><entry><id>s</id><mediaType>-1</mediaType></entry></entries></r>", 1, 1},
      {"<r><entries><entry><id/><mediaType/></entry></entries></r>", 1, 1},
      {"<r><entries><entry><junk/></entry></entries></r>", 0, 0},
      {"<r><entries><entry>" + key + "</entry><entry><id>t</id></entry></entries></r>", 0, 1},
      {"<r><entries>" + Repeat("<entry>" + key + "</entry>", 2000) + "</entries></r>", 1, 1},
      {"<r><entries>" + Repeat("<entry/>", 100) + "</entries></r>", 1, 1},
      {"<r><entries><entry>" + key + Nested(300) + "</entry></entries></r>", 1, 1},
      {"<r><entry>" + key + "</entry></r>", 1, 0},
      {"<r><entries><entry><id>" + std::string(100000, 'x') +
           "</id><mediaType>1</mediaType></entry></entries></r>",
       1, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml.substr(0, 80));
    Loaded<CRkDiagInputStreams> s;
    EXPECT_EQ(Read(*s, c.xml), c.result);
    // Unlike the drive and fan lists, this one keeps what came before the failure: a full entry
    // followed by one without a media type gives result 0 and 1 stream.
    EXPECT_EQ(s->GetCount(), c.streams);
  }
}

// Every row that fails expects 1 in both match columns: after a refused document the query matches
// either id in context "c". A change that made it match nothing would show up here.
TEST(HostileXmlTest, StatesQueryReader) {
  const std::string temp = CRkDiagTemperature::Guid().ToStr();
  const struct {
    std::string xml;
    int result;
    int matchesTemperatureInC;  // Matched(20140, "c") afterwards
    int matchesFanInC;          // Matched(20050, "c"): widened entries match it
  } kCases[] = {
      {"<r><entries/></r>", 0, 1, 1},
      {"<r><entries>text only</entries></r>", 0, 1, 1},
      {"<r><entries><entry><diags><diag>20140</diag></diags></entry></entries></r>", 0, 1, 1},
      {"<r><entries><entry context='c'><diags/></entry></entries></r>", 0, 1, 1},
      // An unparsable GUID fails the read instead of widening the entry.
      {"<r><entries><entry context='c'><diags><diag>20140</diag><diagGuid>nope</diagGuid></diags></entry>"
       "</entries></r>",
       0, 1, 1},
      {"<r><entries><entry "
       "context='c'><diags><diag>20140</diag><diagGuid></diagGuid></diags></entry></entries></r>",
       0, 1, 1},
      {"<r><entries><entry context='c'><diags><diag>20140</diag><diagGuid>{" + temp +
           "}</diagGuid></diags></entry></entries></r>",
       0, 1, 1},
      {"<r><entries><entry context='c'><diags><diag>20145</diag></diags></entry></entries></r>", 0, 1, 1},
      {"<r><entries><entry context='c'><diags><diag>-20140</diag></diags></entry></entries></r>", 0, 1, 1},
      // An unreadable id reads as 0, which widens the entry: kept as it is.
      {"<r><entries><entry "
       "context='c'><diags><diag>20140</diag><diag>abc</diag></diags></entry></entries></r>",
       1, 1, 1},
      {"<r><entries><entry context='c'><diags><diag>99999999999</diag></diags></entry></entries></r>", 1, 1,
       1},
      {"<r><entries><entry context='c'><diags><diagGuid>00000000-0000-0000-0000-000000000000</diagGuid>"
       "<diag>20140</diag></diags></entry></entries></r>",
       1, 1, 0},
      {"<r><entries><entry context='c'><diags><diag>20140</diag></diags></entry>"
       "<entry context='other'><diags><diag>bad!</diag></diags></entry></entries></r>",
       1, 1, 0},
      {"<r><entries><entry context='c'><diags>" + Repeat("<diag>20140</diag>", 2000) + Nested(300) +
           "</diags></entry></entries></r>",
       1, 1, 0},
      {"<r><entries><entry context='c'><diags><diag>20140</diag></diags></entry><entry "
       "context='c'/></entries></r>",
       1, 1, 1},
      {"<r><entries><entry context='d'><diags><diag>20140</diag></diags></entry></entries></r>", 1, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml.substr(0, 100));
    Loaded<CRkDiagStatesQuery> q;
    // Something for the read to clear; it is added for each row, so failed and successful reads
    // are both tested against an earlier entry.
    q->Add(20060, "left over");
    EXPECT_EQ(Read(*q, c.xml), c.result);
    // The two ids together show how wide an entry is. An entry limited to 20140 gives 1 and 0, a
    // widened one gives 1 and 1, and one for context "d" gives 0 and 0. A bad id under the context
    // "other" widens nothing in "c".
    EXPECT_EQ(q->Matched(20140, "c"), c.matchesTemperatureInC);
    EXPECT_EQ(q->Matched(20050, "c"), c.matchesFanInC);
    EXPECT_EQ(q->Exists(0, "left over"), 0);  // a read starts from an empty query
  }
}

// The button reads "current", the driver failure "name" and the UPS "Cur". The first and last
// differ in more than case, so a row can fail one and pass the other: "1 " is refused as a button
// state while "+2" is read as UPS state 2.
TEST(HostileXmlTest, ButtonNameAndUpsReaders) {
  const struct {
    std::string xml;
    int buttonResult, button;
    std::string name;
    int upsResult, upsCur;
  } kCases[] = {
      {"<r><current>-2147483648</current><name/><Cur>-1</Cur></r>", 1, INT_MIN, "", 1, -1},
      {"<r><current>2147483648</current><name>" + std::string(100000, 'n') +
           "</name><Cur>4294967295</Cur></r>",
       0, 3, std::string(100000, 'n'), 0, 1},
      {"<r><current>1 </current><name><b>x</b></name><Cur>+2</Cur></r>", 0, 3, "", 1, 2},
      {"<r>" + Repeat("<current>1</current><name>a</name><Cur>4</Cur>", 2000) + "</r>", 1, 1, "a", 1, 4},
      {"<r>" + Nested(300) + "<previous>0x1</previous></r>", 0, 3, "", 1, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml.substr(0, 80));
    Loaded<CRkDiagConfigButton> button;
    EXPECT_EQ(Read(*button, c.xml), c.buttonResult);
    // After each failed read the button is expected in state 3, whatever the document held.
    EXPECT_EQ(button->GetState(), c.button);
    Loaded<CRkDiagDriverFailure> driver;
    // No name makes this reader fail: 100000 characters are kept whole, and a name that holds only
    // a child element reads as empty.
    EXPECT_EQ(Read(*driver, c.xml), 1);
    EXPECT_EQ(driver->GetName(), c.name);
    Loaded<CRkDiagUps> ups;
    EXPECT_EQ(Read(*ups, c.xml), c.upsResult);
    // 1 is expected both without a Cur element and after a refused one such as 4294967295, which
    // does not fit a signed 32-bit integer.
    EXPECT_EQ(ups->GetCurrentState(), c.upsCur);
  }
}

// The same cur is read as a double and as an unsigned integer. "0x10" is 16 for the first and
// refused by the second; "1e-400" is too small for a double and fails both. When the element is
// repeated the last one wins, so 4294967295 followed by 3 gives 3.
TEST(HostileXmlTest, ThresholdReaders) {
  const struct {
    std::string xml;
    int lossResult;
    double lossCur;
    int timeResult;
    unsigned int timeCur;
  } kCases[] = {
      {"<r><cur>nan</cur></r>", 1, 0, 0, 0},  // read below as NaN
      {"<r><cur>-inf</cur></r>", 1, -HUGE_VAL, 0, 0},
      {"<r><cur>0x10</cur></r>", 1, 16, 0, 0},
      {"<r><cur>1e-400</cur></r>", 0, 0, 0, 0},
      {"<r><cur>1.5 </cur></r>", 0, 0, 0, 0},
      {"<r><cur>-0</cur></r>", 1, 0, 0, 0},
      {"<r><cur>4294967295</cur><cur>3</cur></r>", 1, 3, 1, 3},
      {"<r>" + Repeat("<cur>7</cur>", 2000) + Nested(300) + "</r>", 1, 7, 1, 7},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml.substr(0, 80));
    Loaded<CRkDiagPacketLoss> loss;
    EXPECT_EQ(Read(*loss, c.xml), c.lossResult);
    // NaN is unequal to everything, itself included, so `EXPECT_EQ` could not pass for it. The row
    // is recognised by its text, and its 0 in the table is never compared. The row with "-0" needs
    // no such care, as -0 equals 0.
    if (c.xml.find("nan") == std::string::npos) {
      EXPECT_EQ(loss->GetCur(), c.lossCur);
    } else {
      EXPECT_TRUE(std::isnan(loss->GetCur()));
    }
    Loaded<CRkDiagStorageTime> time;
    EXPECT_EQ(Read(*time, c.xml), c.timeResult);
    EXPECT_EQ(time->GetCur(), c.timeCur);
  }
}

// Each reader ignores the other's elements, so an rssi of -1e999, beyond the range of a double,
// fails one and leaves the other at 1 radio. A radio inside a second, nested radios element is not
// counted.
TEST(HostileXmlTest, EntryListReaders) {
  // Both readers are expected to hold all 100000 radios, so a limit on the list length below that
  // would fail this row.
  const std::string manyRadios = "<r><radios>" + Repeat("<radio/>", 100000) + "</radios></r>";
  const struct {
    std::string xml;
    int rssiResult;
    unsigned int radios;
    int errorsResult;
    unsigned int errorRadios;
  } kCases[] = {
      {manyRadios, 1, 100000, 1, 100000},
      {"<r><radios><radio><rssi>-1e999</rssi><crcErrors>1</crcErrors></radio></radios></r>", 0, 0, 1, 1},
      {"<r><radios><radio><rssi>1</rssi><crcErrors>+1</crcErrors></radio></radios></r>", 1, 1, 1, 1},
      {"<r><radios><radio><min>x</min><resends> 2</resends></radio></radios></r>", 0, 0, 1, 1},
      {"<r><radios><radio><isSet/><isSet/><z/></radio>" + Nested(300) + "</radios><radios/></r>", 1, 1, 1, 1},
      {"<r><radios><radios><radio/></radios></radios></r>", 1, 0, 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml.substr(0, 80));
    Loaded<CRkDiagWifiRssi> rssi;
    EXPECT_EQ(Read(*rssi, c.xml), c.rssiResult);
    // A failed read is expected to leave no radios.
    EXPECT_EQ(rssi->GetCount(), c.radios);
    Loaded<CRkDiagWifiErrors> errors;
    EXPECT_EQ(Read(*errors, c.xml), c.errorsResult);
    EXPECT_EQ(errors->GetCount(), c.errorRadios);
  }
  // The second table serves two readers of different list elements, so it needs only one result
  // and one count per row.
  const struct {
    std::string xml;
    int result;
    unsigned int count;
  } kStates[] = {
      {"<r><states>" + Repeat("<state><cur>1</cur></state>", 50000) + "</states></r>", 1, 50000},
      {"<r><states><state><cur>-2147483649</cur></state></states></r>", 0, 0},
      {"<r><nics>" + Repeat("<nic><ipAddr>" + std::string(1000, 'a') + "</ipAddr></nic>", 1000) +
           "</nics></r>",
       1, 1000},
  };
  for (const auto& c : kStates) {
    SCOPED_TRACE(c.xml.substr(0, 80));
    Loaded<CRkDiagAlgorithms> algorithms;
    Loaded<CRkDiagNetInfo> nics;
    // The document picks the reader: one with a states element goes to the algorithms, any other
    // to the network cards. A row for a third list would need a further case here.
    const bool states = c.xml.find("<states>") != std::string::npos;
    // Only the chosen branch of the conditional runs, so the other object is never read into.
    EXPECT_EQ(states ? Read(*algorithms, c.xml) : Read(*nics, c.xml), c.result);
    EXPECT_EQ(states ? algorithms->GetCount() : nics->GetCount(), c.count);
  }
}

}  // namespace
