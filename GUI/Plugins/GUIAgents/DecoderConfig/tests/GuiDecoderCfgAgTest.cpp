// GuiDecoderCfgAgTest.cpp: the decoder agent against the bench's scripted decoder configuration and
// display services: a configuration written, read, reset and identified, a display file published
// and gone again on every path, and no value without the framework factory.
#include "DecoderConfigRoad.h"

#include "AgentBench/ValueText.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DecoderConfig.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using agenttest::InnerXml;
using agenttest::Recorded;
using agenttest::Row;
using agenttest::ScriptBoard;

namespace {

std::string DecoderText(const char* language, int a1, int a2, int a3, int bps, int dataBits, int parity,
                        int stopBits) {
  auto* config = new DecoderConfig();
  config->SetLanguage(language);
  config->SetRelayFollow(DecoderConfig::ALARM_1, a1);
  config->SetRelayFollow(DecoderConfig::ALARM_2, a2);
  config->SetRelayFollow(DecoderConfig::ALARM_3, a3);
  config->SetSerial(static_cast<SERIAL::BPS>(bps), static_cast<SERIAL::DATA_BITS>(dataBits),
                    static_cast<SERIAL::PARITY>(parity), static_cast<SERIAL::STOP_BITS>(stopBits));
  std::string text = InnerXml(config);
  config->Release(-1);
  return text;
}

// The argument `name` of the request printed whole (a value object's children included).
std::string RawOf(const Recorded& record, const std::string& name) {
  for (size_t i = 0; i < record.args.size() && i < record.raw.size(); ++i) {
    if (record.args[i].first == name) return record.raw[i];
  }
  return std::string();
}

std::vector<std::string> Actions(const std::vector<Recorded>& records) {
  std::vector<std::string> actions;
  for (const Recorded& r : records) actions.push_back(r.type + " " + r.action);
  return actions;
}

// The plain files of `dir`.
QStringList FilesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot); }

struct Read {
  QString language;
  RK_BOOL a1 = 9, a2 = 9, a3 = 9;
  int bps = 0, dataBits = 0, parity = 0, stopBits = 0;
};

using GuiDecoderCfgAgTest = DecoderConfigRoad;

TEST_F(GuiDecoderCfgAgTest, AConfigurationIsWrittenAsGivenWhateverTheNetworkTextAndReadBack) {
  for (const char* network : {"", "10.0.0.9/24", "<junk>"}) {
    SCOPED_TRACE(network);
    ASSERT_TRUE(agent->SendConfiguration(device.get(), QStringLiteral("de"), 1, 0, 1, 9600, 8, 0, 1,
                                         QLatin1String(network)));
    const std::vector<Recorded> records = TakeRecords();
    ASSERT_EQ(Actions(records), std::vector<std::string>{"DecoderConfiguration SetConfiguration"});
    EXPECT_EQ(records[0].userID, "op-7");
    EXPECT_NE(RawOf(records[0], "decoderConfig").find(DecoderText("de", 1, 0, 1, 9600, 8, 0, 1)),
              std::string::npos)
        << RawOf(records[0], "decoderConfig");
  }

  ScriptBoard::Instance().Script("GetConfiguration",
                                 Row{{{"decoderConfig", DecoderText("fr", 0, 1, 1, 19200, 7, 2, 2)}}});
  Read r;
  ASSERT_TRUE(agent->GetConfiguration(device.get(), r.language, r.a1, r.a2, r.a3, r.bps, r.dataBits, r.parity,
                                      r.stopBits));
  EXPECT_EQ(r.language, QStringLiteral("fr"));
  EXPECT_EQ((std::vector<int>{r.a1, r.a2, r.a3}), (std::vector<int>{0, 1, 1}));
  EXPECT_EQ((std::vector<int>{r.bps, r.dataBits, r.parity, r.stopBits}), (std::vector<int>{19200, 7, 2, 2}));

  // Restored: the reset first, then the reading the caller gets.
  Read restored;
  ASSERT_TRUE(agent->RestoreDefaults(device.get(), restored.language, restored.a1, restored.a2, restored.a3,
                                     restored.bps, restored.dataBits, restored.parity, restored.stopBits));
  EXPECT_EQ(restored.bps, 19200);
  TakeRecords();
  ASSERT_TRUE(agent->Identify(device.get()));
  ASSERT_TRUE(agent->RestoreTXRDefaults(device.get()));
  EXPECT_EQ(Actions(TakeRecords()), (std::vector<std::string>{"DecoderConfiguration Identify",
                                                              "DecoderConfiguration ResetConfiguration"}))
      << "a display decoder is reset on its decoder configuration service";
  EXPECT_TRUE(TakeDebugLines().isEmpty());
}

TEST_F(GuiDecoderCfgAgTest, AFailedResetOrReadingIsReportedOnceByWhatFailed) {
  ScriptBoard& board = ScriptBoard::Instance();
  Read r;
  board.Script("GetConfiguration", Row{{}, 501, -33});
  EXPECT_FALSE(agent->RestoreDefaults(device.get(), r.language, r.a1, r.a2, r.a3, r.bps, r.dataBits, r.parity,
                                      r.stopBits));
  EXPECT_EQ(TakeDebugLines(), QStringList{QStringLiteral("CGuiDecoderCfgAg::GetConfiguration Failed")});
  EXPECT_EQ(r.a1, 9) << "the outputs untouched";
  board.Script("ResetConfiguration", Row{{}, 501, -33});
  EXPECT_FALSE(agent->RestoreDefaults(device.get(), r.language, r.a1, r.a2, r.a3, r.bps, r.dataBits, r.parity,
                                      r.stopBits));
  EXPECT_FALSE(agent->RestoreTXRDefaults(device.get()));
  board.Script("Identify", Row{{}, 501, -33});
  EXPECT_FALSE(agent->Identify(device.get()));
  board.Script("SetConfiguration", Row{{}, 501, -33});
  EXPECT_FALSE(
      agent->SendConfiguration(device.get(), QStringLiteral("en"), 0, 0, 0, 2400, 8, 0, 1, QString()));
  EXPECT_EQ(TakeDebugLines(), (QStringList{QStringLiteral("CGuiDecoderCfgAg::RestoreDefaults Failed"),
                                           QStringLiteral("CGuiDecoderCfgAg::RestoreTXRDefaults Failed"),
                                           QStringLiteral("CGuiDecoderCfgAg::Identify Failed"),
                                           QStringLiteral("CGuiDecoderCfgAg::SendConfiguration Failed")}));
}

// The display file's publication, in the bench's working directory (a temporary one).
class DecoderDisplayFileTest : public DecoderConfigRoad {
 protected:
  void SetUp() override {
    DecoderConfigRoad::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    source = QDir::current().absoluteFilePath(QStringLiteral("display.xml"));
    std::ofstream(source.toStdString()) << "<?xml version=\"1.0\"?><txrConfig><wall>4</wall></txrConfig>\n";
    // The console's working directory has its "public" folder; "WXR" below it is the agent's.
    ASSERT_EQ(::mkdir("public", 0755), 0);
  }
  const QString base = QStringLiteral("./public/WXR/");
  QString source;
};

TEST_F(DecoderDisplayFileTest, ASentFileIsFetchedFromAPrivateCopyAndTheDirectoryEmptiedAfterwards) {
  ASSERT_TRUE(agent->SendTXRConfiguration(device.get(), source))
      << TakeDebugLines().join(QLatin1Char(' ')).toStdString();
  std::vector<Recorded> records = TakeRecords();
  ASSERT_EQ(Actions(records), std::vector<std::string>{"WXRConfiguration SetConfiguration"});
  ASSERT_FALSE(records[0].fetched.empty());
  EXPECT_NE(records[0].fetched[0].find("<wall>4</wall>"), std::string::npos) << records[0].fetched[0];
  struct stat st {};
  ASSERT_EQ(::stat("public/WXR", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700U) << "the copies are nobody else's";
  EXPECT_TRUE(FilesIn(base).isEmpty());

  // A file left there before is gone after the next successful send too.
  std::ofstream("public/WXR/left.xml") << "<old/>\n";
  ASSERT_TRUE(agent->SendTXRConfiguration(device.get(), source));
  EXPECT_TRUE(FilesIn(base).isEmpty());
  EXPECT_TRUE(QFileInfo::exists(source)) << "the operator's own file stays";
}

TEST_F(DecoderDisplayFileTest, AFailedSendRemovesItsCopyAndAFileThatCannotBeCopiedIsNotSent) {
  std::ofstream(source.toStdString()) << "<?xml version=\"1.0\"?><txrConfig/>\n";
  ASSERT_EQ(::mkdir("public/WXR", 0700), 0);
  std::ofstream("public/WXR/other.xml") << "<other/>\n";
  ScriptBoard::Instance().Script("SetConfiguration", Row{{}, 501, -33});
  EXPECT_FALSE(agent->SendTXRConfiguration(device.get(), source));
  EXPECT_EQ(TakeRecords().size(), 1U);
  EXPECT_EQ(FilesIn(base), QStringList{QStringLiteral("other.xml")}) << "the published copy is gone";
  EXPECT_EQ(TakeDebugLines(), QStringList{QStringLiteral("CGuiDecoderCfgAg::SendTXRConfiguration Failed")});

  EXPECT_FALSE(agent->SendTXRConfiguration(device.get(),
                                           QDir::current().absoluteFilePath(QStringLiteral("none.xml"))));
  EXPECT_TRUE(TakeRecords().empty());
  EXPECT_EQ(TakeDebugLines(), QStringList{QStringLiteral("CGuiDecoderCfgAg::SendTXRConfiguration Failed")});
}

TEST_F(GuiDecoderCfgAgTest, WithoutTheFrameworkFactoryNothingIsSent) {
  // A catalogue without "ZtFactory": the control point and the agent only.
  plugin->Release(-1);
  plugin = nullptr;
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  const std::string catalogue = "NoFactory.xml";
  std::ofstream(catalogue)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
      << "  <Plugin name=\"ZentorrControlPoint\" type=\"\" library=\"libDecoderBenchControlPoint.so\"/>\n"
      << "  <Plugin name=\"GuiDecoderCfgAg\" type=\"Agent\" library=\"libDecoderConfigGuiAgent.so\"/>\n"
      << "</GuiCatalogue>\n";
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(
      QDir::current().absoluteFilePath(QString::fromStdString(catalogue))));
  plugin = CFactory::Instance()->GetPlugin(STR_DECODERCFG_AGENT);
  ASSERT_NE(plugin, nullptr);
  agent = static_cast<CGuiDecoderCfgAg*>(plugin);
  ASSERT_NE(agent, nullptr);
  Read r;
  EXPECT_FALSE(
      agent->SendConfiguration(device.get(), QStringLiteral("en"), 0, 0, 0, 2400, 8, 0, 1, QString()));
  EXPECT_FALSE(agent->GetConfiguration(device.get(), r.language, r.a1, r.a2, r.a3, r.bps, r.dataBits,
                                       r.parity, r.stopBits));
  EXPECT_TRUE(TakeRecords().empty());
  EXPECT_TRUE(TakeDebugLines().isEmpty());
}

}  // namespace
