// AudioManagerTest.cpp: the wave header of the mu-law codec's files, at open and at close.
#include "System/AudioManagerPlugin.h"
#include "System/Factory.h"
#include "ZtTesting/TempDir.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The mu-law codec's record: format 7, mono, 8000 samples a second, 8 bits a sample.
constexpr AM_WAVEFORMATEX kMuLaw{7, 1, 8000, 8000, 1, 8, 0};

QByteArray Golden(const char* riffSize, const char* dataSize) {
  return QByteArray::fromHex(QByteArray("52494646") + riffSize +
                             "57415645"
                             "666d7420"
                             "12000000"
                             "0700"
                             "0100"
                             "401f0000"
                             "401f0000"
                             "0100"
                             "0800"
                             "0000"
                             "64617461" +
                             dataSize);
}

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "AudioManagerTests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);  // lives for the process
    ASSERT_EQ(QCoreApplication::instance(), app);
    ASSERT_TRUE(
        CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml")));
    GenericPluginParams params("AudioManager", nullptr);
    m_manager = static_cast<CAudioManager*>(CFactory::Instance()->CreatePlugin(&params));
    ASSERT_NE(m_manager, nullptr);
  }
  void TearDown() override {
    if (m_manager != nullptr) m_manager->Release(-1);
    CFactory::Instance()->UnloadAll();
  }
  zttest::TempDir m_dir{"zt-wave"};
  CAudioManager* m_manager = nullptr;
};

TEST_F(AudioManagerTest, HeaderAtOpenAndCompletedAtClose) {
  QFile file(QString::fromStdString(m_dir.Path("clip.wav")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_TRUE(m_manager->WriteWaveHeader(&file, kMuLaw));
  EXPECT_EQ(file.pos(), CAudioManager::kWaveHeaderBytes) << "samples follow the header";
  file.flush();
  QFile reader(file.fileName());
  ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
  EXPECT_EQ(reader.readAll(), Golden("26000000", "00000000"));
  reader.close();

  const QByteArray samples(1000, '\x7f');
  ASSERT_EQ(file.write(samples), 1000);
  ASSERT_TRUE(m_manager->WriteWaveHeader(&file, kMuLaw));
  EXPECT_EQ(file.pos(), CAudioManager::kWaveHeaderBytes + 1000) << "the position is kept";
  file.close();
  ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
  EXPECT_EQ(reader.readAll(), Golden("0e040000", "e8030000") + samples);
}

TEST_F(AudioManagerTest, RefusesFilesItCannotWrite) {
  QFile closed(QString::fromStdString(m_dir.Path("closed.wav")));
  EXPECT_FALSE(m_manager->WriteWaveHeader(&closed, kMuLaw));
  EXPECT_FALSE(m_manager->WriteWaveHeader(nullptr, kMuLaw));
  m_dir.Write("read.wav", "x");
  QFile readOnly(QString::fromStdString(m_dir.Path("read.wav")));
  ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
  EXPECT_FALSE(m_manager->WriteWaveHeader(&readOnly, kMuLaw));
  readOnly.close();
  ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
  EXPECT_EQ(readOnly.readAll(), QByteArray("x"));
}

}  // namespace
