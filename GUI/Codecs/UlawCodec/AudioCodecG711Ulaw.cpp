// AudioCodecG711Ulaw.cpp: decoding through the expansion table and the wave file around the stream.
#include "AudioCodecG711Ulaw.h"

#include "System/Factory.h"

#include <new>
#include <utility>

namespace {

/// The manager the factory handed out, found by dynamic_cast: its interface has no out-of-line
/// function, so this module holds its type information. Null for a plug-in under that name that is
/// not the manager, which then counts as missing.
CAudioManager* AsAudioManager(IZtPlugin* plugin) {
  CAudioManager* manager = dynamic_cast<CAudioManager*>(plugin);
  if (manager == nullptr && plugin != nullptr) plugin->Release(-1);
  return manager;
}

template <std::size_t... I>
constexpr std::array<std::int16_t, 256> MakeTable(std::index_sequence<I...> /*codes*/) {
  return {{CAudioCodecG711Ulaw::Expand(static_cast<std::uint8_t>(I))...}};
}

}  // namespace

const std::array<std::int16_t, 256> CAudioCodecG711Ulaw::m_st_ulaw2linear16 =
    MakeTable(std::make_index_sequence<256>{});

CAudioCodecG711Ulaw::~CAudioCodecG711Ulaw() {
  CloseWriteFile();
  FreeResources();
  m_pAudioManager.Clear();
}

bool CAudioCodecG711Ulaw::Decode(unsigned char* pEncodedData, unsigned int encodedSize, short** pDecodedData,
                                 unsigned int& decodedSize) {
  if (pEncodedData == nullptr || pDecodedData == nullptr || encodedSize == 0) return false;
  if (encodedSize != m_decodeBufferSize) {
    FreeDecodeBuffer();
    m_pDecodeBuffer = new (std::nothrow) short[encodedSize];
    m_decodeBufferSize = m_pDecodeBuffer != nullptr ? encodedSize : 0;
  }
  if (m_pDecodeBuffer == nullptr) return false;
  const std::int16_t* table = m_st_ulaw2linear16.data();
  for (unsigned int i = 0; i < encodedSize; ++i) m_pDecodeBuffer[i] = table[pEncodedData[i]];
  *pDecodedData = m_pDecodeBuffer;
  decodedSize = m_decodeBufferSize;
  return true;
}

void CAudioCodecG711Ulaw::FreeDecodeBuffer() {
  if (m_pDecodeBuffer == nullptr) return;
  delete[] m_pDecodeBuffer;
  m_pDecodeBuffer = nullptr;
  m_decodeBufferSize = 0;
}

void CAudioCodecG711Ulaw::FillOutWaveHeader(AM_WAVEFORMATEX& waveFormat) {
  waveFormat.wFormatTag = 7;
  waveFormat.nChannels = 1;
  waveFormat.nSamplesPerSec = 8000;
  waveFormat.nAvgBytesPerSec = 8000;
  waveFormat.nBlockAlign = 1;
  waveFormat.wBitsPerSample = 8;
  waveFormat.cbSize = 0;
}

void CAudioCodecG711Ulaw::LoadAudioManager() {
  if (m_pAudioManager.IsEmpty() == 0) return;
  try {
    GenericPluginParams params(kAudioManagerName, nullptr);
    m_pAudioManager = AsAudioManager(CFactory::Instance()->CreatePlugin(&params));
  } catch (...) {
    // Without a manager no wave file is written; the callers see that in the result.
    m_pAudioManager.Clear();
  }
}

void CAudioCodecG711Ulaw::DropWriteFile() { m_writeFile.Remove(); }

bool CAudioCodecG711Ulaw::OpenWriteFile(const QString& fileName) {
  try {
    if (!m_writeFile.Open(fileName, CAppFile::kWrite | CAppFile::kTruncate)) return false;
    AM_WAVEFORMATEX format{};
    FillOutWaveHeader(format);
    LoadAudioManager();
    // A file whose header did not go down would take samples no reader can place.
    if (m_pAudioManager.IsEmpty() != 0 || !m_pAudioManager->WriteWaveHeader(m_writeFile.File(), format)) {
      DropWriteFile();
      return false;
    }
    return true;
  } catch (...) {
    DropWriteFile();
    return false;
  }
}

bool CAudioCodecG711Ulaw::Write(unsigned char* pEncodedData, long length) {
  try {
    if (!m_writeFile.IsOpen() || length < 0) return false;
    // A short write would leave a file whose header counts samples that are not there.
    return m_writeFile.Write(reinterpret_cast<const char*>(pEncodedData), length) == length;
  } catch (...) {
    return false;
  }
}

void CAudioCodecG711Ulaw::CloseWriteFile() {
  if (!m_writeFile.IsOpen()) return;
  try {
    AM_WAVEFORMATEX format{};
    FillOutWaveHeader(format);
    LoadAudioManager();
    if (m_pAudioManager.IsEmpty() == 0) m_pAudioManager->WriteWaveHeader(m_writeFile.File(), format);
  } catch (...) {
    // The file is closed whatever the header write did.
  }
  m_writeFile.Close();
}
