// AudioCodecG711UlawTest.cpp: decoding, the decode buffer, the class-wide count and the wave files.
#include "AudioCodecG711Ulaw.h"

#include "System/Factory.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/TempDir.h"

#include <QByteArray>
#include <QApplication>
#include <QFile>
#include <QWidget>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<short> FromS16le(const std::string& bytes) {
  std::vector<short> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

bool HaveFfmpeg() {
  bool ran = false;
  zttest::RunCommand("ffmpeg -version >/dev/null 2>&1", &ran);
  return ran;
}

class UlawCodecTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "UlawCodecTests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // lives for the process
    (void)app;
    // The library's first object stands for the count the library starts with; it lives on.
    s_first = static_cast<CAudioCodecG711Ulaw*>(CAudioCodecG711Ulaw::NewEntryInstance());
  }
  void TearDown() override { CFactory::Instance()->UnloadAll(); }

  /// A further codec, as the factory makes it; the caller releases it.
  static CAudioCodecG711Ulaw* NewCodec(QWidget* parent = nullptr) {
    GenericPluginParams params(CAudioCodecG711Ulaw::kPluginName, parent);
    return static_cast<CAudioCodecG711Ulaw*>(s_first->Clone(&params));
  }
  static int LibraryCount() { return s_first->GetNonSingletonRefCntPtr()->RefCnt(); }
  static void UseCatalogue(const std::string& path) {
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QString::fromStdString(path)));
  }

  static inline CAudioCodecG711Ulaw* s_first = nullptr;
  zttest::TempDir m_dir{"zt-ulaw"};
};

TEST_F(UlawCodecTest, EveryCodeDecodesAsFfmpegDoes) {
  std::string codes(256, '\0');
  for (int i = 0; i < 256; ++i) codes[i] = static_cast<char>(i);
  CAudioCodecG711Ulaw* codec = NewCodec();
  short* out = nullptr;
  unsigned int size = 0;
  ASSERT_TRUE(codec->Decode(reinterpret_cast<unsigned char*>(codes.data()), 256, &out, size));
  ASSERT_EQ(size, 256U);
  const std::vector<short> ours(out, out + size);
  codec->Release(-1);

  const struct {
    int code;
    short value;
  } kFixed[] = {{0x00, -32124}, {0x80, 32124}, {0x7E, -8}, {0xFE, 8}, {0x7F, 0}, {0xFF, 0}, {0x70, -120}};
  for (const auto& c : kFixed) EXPECT_EQ(ours[c.code], c.value) << "code " << c.code;

  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string raw = m_dir.Write("codes.raw", codes);
  bool ran = false;
  const std::string pcm =
      zttest::RunCommand("ffmpeg -v error -f mulaw -ar 8000 -ac 1 -i '" + raw + "' -f s16le -", &ran);
  ASSERT_TRUE(ran);
  EXPECT_EQ(FromS16le(pcm), ours);
}

TEST_F(UlawCodecTest, BufferIsReusedForTheSameSizeOnly) {
  CAudioCodecG711Ulaw* codec = NewCodec();
  std::vector<unsigned char> a(160, 0x00);
  std::vector<unsigned char> b(160, 0x80);
  short* first = nullptr;
  unsigned int size = 0;
  ASSERT_TRUE(codec->Decode(a.data(), 160, &first, size));
  EXPECT_EQ(size, 160U);
  short* second = nullptr;
  ASSERT_TRUE(codec->Decode(b.data(), 160, &second, size));
  EXPECT_EQ(second, first) << "the same size writes into the same buffer";
  EXPECT_EQ(second[0], 32124);
  EXPECT_EQ(second[159], 32124);

  short* smaller = nullptr;
  ASSERT_TRUE(codec->Decode(a.data(), 80, &smaller, size));
  EXPECT_EQ(size, 80U);
  EXPECT_EQ(smaller[79], -32124);

  codec->Init();
  short* again = nullptr;
  ASSERT_TRUE(codec->Decode(b.data(), 80, &again, size)) << "a freed buffer is made again";
  EXPECT_EQ(size, 80U);
  EXPECT_EQ(again[0], 32124);
  codec->Release(-1);
}

TEST_F(UlawCodecTest, FailedDecodesLeaveTheOutputs) {
  CAudioCodecG711Ulaw* codec = NewCodec();
  unsigned char byte = 0;
  short marker = 0;
  short* out = &marker;
  unsigned int size = 7;
  const struct {
    const char* what;
    unsigned char* in;
    unsigned int size;
    short** out;
  } kCases[] = {{"no input", nullptr, 1, &out},
                {"no output", &byte, 1, nullptr},
                {"nothing to decode", &byte, 0, &out}};
  for (const auto& c : kCases) {
    EXPECT_FALSE(codec->Decode(c.in, c.size, c.out, size)) << c.what;
    EXPECT_EQ(out, &marker) << c.what;
    EXPECT_EQ(size, 7U) << c.what;
  }
  codec->Release(-1);
}

TEST_F(UlawCodecTest, ObjectsShareTheLibraryCount) {
  const int base = LibraryCount();
  CAudioCodecG711Ulaw* one = NewCodec();
  CAudioCodecG711Ulaw* two = NewCodec();
  EXPECT_EQ(LibraryCount(), base + 2);
  EXPECT_NE(one, two) << "each request has an object of its own";
  EXPECT_EQ(one->GetPluginType(), QStringLiteral("AudioDecoder"));

  EXPECT_EQ(one->Release(-1), 0);
  EXPECT_EQ(LibraryCount(), base + 1) << "a codec without a widget parent goes at 0";

  QWidget owner;
  CAudioCodecG711Ulaw* owned = NewCodec(&owner);
  EXPECT_EQ(owned->Release(-1), 0);
  EXPECT_EQ(LibraryCount(), base + 2) << "a codec with a widget parent stays at 0";
  EXPECT_EQ(owned->Release(-1), 0) << "a count of 0 stays 0";
  delete owned;
  two->AddRef(1);
  EXPECT_EQ(two->Release(-1), 1);
  EXPECT_EQ(two->Release(-5), 0) << "clamped at 0";
  EXPECT_EQ(LibraryCount(), base);
}

TEST_F(UlawCodecTest, WaveFileReadsBackThroughFfmpeg) {
  UseCatalogue(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml");
  CAudioCodecG711Ulaw* codec = NewCodec();
  const QString path = QString::fromStdString(m_dir.Path("clip.wav"));
  std::vector<unsigned char> stream(1000);
  for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<unsigned char>(i * 37);
  ASSERT_TRUE(codec->OpenWriteFile(path));
  EXPECT_TRUE(codec->Write(stream.data(), 600));
  EXPECT_TRUE(codec->Write(stream.data() + 600, 400));
  EXPECT_FALSE(codec->Write(stream.data(), -1));
  codec->CloseWriteFile();
  EXPECT_FALSE(codec->Write(stream.data(), 1)) << "closed";

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  ASSERT_EQ(bytes.size(), CAudioManager::kWaveHeaderBytes + 1000);
  EXPECT_EQ(bytes.mid(CAudioManager::kWaveHeaderBytes),
            QByteArray(reinterpret_cast<const char*>(stream.data()), 1000));
  // Fields ffmpeg would decode the same samples without: the rates, the block and both sizes.
  const struct {
    int offset;
    int width;
    quint32 value;
  } kFields[] = {{4, 4, 1038},  {20, 2, 7}, {22, 2, 1}, {24, 4, 8000},
                 {28, 4, 8000}, {32, 2, 1}, {34, 2, 8}, {42, 4, 1000}};
  for (const auto& f : kFields) {
    const char* at = bytes.constData() + f.offset;
    EXPECT_EQ(f.width == 2 ? qFromLittleEndian<quint16>(at) : qFromLittleEndian<quint32>(at), f.value)
        << "offset " << f.offset;
  }

  short* samples = nullptr;
  unsigned int size = 0;
  ASSERT_TRUE(codec->Decode(stream.data(), 1000, &samples, size));
  const std::vector<short> ours(samples, samples + size);
  codec->Release(-1);
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  bool ran = false;
  const std::string pcm =
      zttest::RunCommand("ffmpeg -v error -i '" + path.toStdString() + "' -f s16le -", &ran);
  ASSERT_TRUE(ran);
  EXPECT_EQ(FromS16le(pcm), ours);
}

// No manager in the catalogue, or a plug-in under its name that is not the manager: both are
// missing.
TEST_F(UlawCodecTest, NoWaveFileWithoutAnAudioManager) {
  const char* const kRows[] = {
      "", "  <Plugin name=\"AudioManager\" type=\"Utility\" library=\"libUlawNotAudioManager.so\"/>\n"};
  for (const char* row : kRows) {
    SCOPED_TRACE(row);
    UseCatalogue(
        m_dir.Write("Private/GuiCatalogue.xml",
                    std::string("<?xml version=\"1.0\"?>\n<GuiCatalogue>\n") + row + "</GuiCatalogue>\n"));
    CAudioCodecG711Ulaw* codec = NewCodec();
    unsigned char byte = 0;
    EXPECT_FALSE(codec->Write(&byte, 1)) << "nothing open";
    codec->CloseWriteFile();
    const QString path = QString::fromStdString(m_dir.Path("clip.wav"));
    EXPECT_FALSE(codec->OpenWriteFile(path));
    EXPECT_FALSE(QFile::exists(path)) << "the file is removed";
    EXPECT_FALSE(codec->Write(&byte, 1));
    EXPECT_FALSE(codec->OpenWriteFile(QString::fromStdString(m_dir.Path("no/such/dir.wav"))));
    codec->Release(-1);
    CFactory::Instance()->UnloadAll();
  }
}

}  // namespace
