// Mp4Parse.cpp: the buffer walk of the MPEG-4 parser: start codes, the stored stream header,
// plane timing and the result record.
#include "KvfWriter/Mp4Parse.h"

#include <cstdlib>
#include <cstring>

namespace KVF_EXPORT {

namespace {

constexpr unsigned short kNoCode = 256;

}  // namespace

CMp4Parse::CMp4Parse()
    : m_frameData{},
      m_layerPosition(nullptr),
      m_layerLength(0),
      m_headerSeen(0),
      m_header(nullptr),
      m_headerLength(0),
      m_frameRateKnown(0),
      m_frameRate(0),
      m_headerChanged(0),
      m_profileAndLevel(0),
      m_videoObjectCode(0),
      m_layerCode(0),
      m_resolution(0),
      m_incrementBits(0),
      m_ticks(0),
      m_previousIncrement(0),
      m_fixedRate(0),
      m_fixedIncrement(0),
      m_width(0),
      m_height(0),
      m_framesDropped(0),
      m_parseType(MP4PARSE_TYPE_VIDEO) {
  m_frameData.m_pUserData = &m_userData;
  Init();
}

CMp4Parse::CMp4Parse(const CMp4Parse& other) : CMp4Parse() { Copy(other); }

CMp4Parse& CMp4Parse::operator=(const CMp4Parse& other) {
  if (this != &other) Copy(other);
  return *this;
}

CMp4Parse::~CMp4Parse() { ReleaseMp4Header(); }

void CMp4Parse::Destroy() { ReleaseMp4Header(); }

void CMp4Parse::Copy(const CMp4Parse& other) {
  ReleaseMp4Header();
  m_frameData = other.m_frameData;
  m_layerPosition = other.m_layerPosition;
  m_layerLength = other.m_layerLength;
  m_headerSeen = other.m_headerSeen;
  m_frameRateKnown = other.m_frameRateKnown;
  m_frameRate = other.m_frameRate;
  m_headerChanged = other.m_headerChanged;
  m_profileAndLevel = other.m_profileAndLevel;
  m_videoObjectCode = other.m_videoObjectCode;
  m_layerCode = other.m_layerCode;
  m_resolution = other.m_resolution;
  m_incrementBits = other.m_incrementBits;
  m_ticks = other.m_ticks;
  m_previousIncrement = other.m_previousIncrement;
  m_fixedRate = other.m_fixedRate;
  m_fixedIncrement = other.m_fixedIncrement;
  m_width = other.m_width;
  m_height = other.m_height;
  m_framesDropped = other.m_framesDropped;
  m_layer = other.m_layer;
  m_plane = other.m_plane;
  m_userData = other.m_userData;
  m_parseType = other.m_parseType;
  if (other.m_header != nullptr && other.m_headerLength > 0) {
    m_header = static_cast<unsigned char*>(malloc(other.m_headerLength));
    if (m_header != nullptr) {
      memcpy(m_header, other.m_header, other.m_headerLength);
      m_headerLength = other.m_headerLength;
      m_headerSeen = other.m_headerSeen;
      m_frameRateKnown = other.m_frameRateKnown;
    }
  }
  // The record points into this parser, never into the other one.
  m_frameData.m_pUserData = &m_userData;
  m_frameData.m_pHeaderData = m_frameData.m_pHeaderData != nullptr ? m_header : nullptr;
  if (m_header == nullptr) m_frameData.m_headerLength = 0;
}

void CMp4Parse::SetCheckVideoSecurityToken(int check, int mode) {
  m_userData.SetCheckVideoSecurityToken(check, mode);
}

void CMp4Parse::SetCheckAudioSecurityToken(int check, int mode) {
  m_userData.SetCheckAudioSecurityToken(check, mode);
}

void CMp4Parse::SetParseType(MP4PARSE_TYPE type) { m_parseType = type; }

void CMp4Parse::Init() {
  m_headerSeen = 0;
  m_frameRateKnown = 0;
  m_headerChanged = 0;
  m_ticks = 0;
  m_previousIncrement = 0;
  m_framesDropped = 0;
  m_parseType = MP4PARSE_TYPE_VIDEO;
  ReleaseMp4Header();
}

void CMp4Parse::ReleaseMp4Header() {
  free(m_header);
  m_header = nullptr;
  m_headerLength = 0;
  m_frameRateKnown = 0;
  m_headerSeen = 0;
}

int CMp4Parse::FindNextStartCode(const unsigned char** cursor, const unsigned char* end, unsigned char* code,
                                 const unsigned char** start) {
  if (cursor == nullptr || *cursor == nullptr || end == nullptr || *cursor > end) return 1;
  const unsigned char* p = *cursor;
  // Only positions whose four bytes (prefix and code) lie before the end.
  for (; end - p >= 4; ++p) {
    if (p[0] == 0 && p[1] == 0 && p[2] == 1) {
      if (code != nullptr) *code = p[3];
      if (start != nullptr) *start = p;
      *cursor = p + 4;
      return 0;
    }
  }
  return 1;
}

int CMp4Parse::FindNextStartCodeReverse(const unsigned char** cursor, const unsigned char* lower,
                                        unsigned char* code, const unsigned char** start) {
  if (cursor == nullptr || *cursor == nullptr || lower == nullptr || *cursor < lower) return 1;
  for (long long i = (*cursor - lower) - 4; i >= 0; --i) {
    const unsigned char* p = lower + i;
    if (p[0] == 0 && p[1] == 0 && p[2] == 1) {
      if (code != nullptr) *code = p[3];
      if (start != nullptr) *start = p;
      *cursor = p;
      return 0;
    }
  }
  return 1;
}

int CMp4Parse::FindFrameSize(CDynaFile* file, unsigned int& size) {
  size = 0;
  if (file == nullptr || file->IsOpen() == 0) return 1;
  const long long start = file->Pos();
  const long long left = file->BytesLeft();
  unsigned int window = 0xFFFFFFFFu;
  bool planeSeen = false;
  unsigned char block[4096];
  long long offset = 0;
  while (offset < left) {
    const long long step = left - offset < static_cast<long long>(sizeof block)
                               ? left - offset
                               : static_cast<long long>(sizeof block);
    const int got = file->ReadBytes(block, static_cast<int>(step), 1);
    if (got <= 0) break;
    for (int i = 0; i < got; ++i, ++offset) {
      window = (window << 8) | block[i];
      if ((window & 0xFFFFFF00u) != 0x00000100u || offset < 3) continue;
      const unsigned char code = static_cast<unsigned char>(window & 0xFF);
      if (planeSeen && code != 0xB2) {
        size = static_cast<unsigned int>(offset - 3);
        file->Seek(start);
        return 0;
      }
      if (code == 0xB6) planeSeen = true;
    }
  }
  size = static_cast<unsigned int>(left);
  file->Seek(start);
  return 1;
}

int CMp4Parse::ParseHeader(const unsigned char* bytes, unsigned int length, unsigned short videoObjectCode,
                           unsigned short layerCode) {
  if (bytes == nullptr || length == 0 || videoObjectCode == kNoCode || layerCode == kNoCode) return 1;
  if (length % 2 == 0 && memcmp(bytes, bytes + length / 2, length / 2) == 0) length /= 2;
  // The same header again leaves a change that no frame has reported yet to be reported.
  if (m_header != nullptr && length == m_headerLength && memcmp(bytes, m_header, length) == 0) return 1;
  ReleaseMp4Header();
  m_headerChanged = 0;
  m_header = static_cast<unsigned char*>(malloc(length));
  if (m_header == nullptr) return 1;
  memcpy(m_header, bytes, length);
  m_headerLength = length;
  m_videoObjectCode = static_cast<unsigned char>(videoObjectCode);
  m_layerCode = static_cast<unsigned char>(layerCode);
  CMp4VideoObjectLayer layer;
  int read = 0;
  if (m_file.Open(m_layerPosition, m_layerLength) != 0) {
    read = layer.Read(&m_file);
    m_file.Close();
  }
  if (read == 0) {
    ReleaseMp4Header();
    m_headerChanged = 0;
    return 0;
  }
  m_layer = layer;
  m_resolution = static_cast<unsigned short>(layer.vop_time_increment_resolution.Get());
  m_incrementBits = static_cast<unsigned char>(layer.VopTimeIncrementBits());
  m_fixedRate = static_cast<int>(layer.fixed_vop_rate.Get());
  m_fixedIncrement = static_cast<unsigned short>(layer.fixed_vop_time_increment.Get());
  m_width = static_cast<unsigned short>(layer.video_object_layer_width.Get());
  m_height = static_cast<unsigned short>(layer.video_object_layer_height.Get());
  m_headerChanged = 1;
  if (m_fixedRate != 0 && m_fixedIncrement != 0) {
    m_frameRate = static_cast<float>(m_resolution) / static_cast<float>(m_fixedIncrement);
    // Rates that cameras mean as 12.5 and 8.33 but whose increments round to whole frames.
    if (m_frameRate == 12.0f)
      m_frameRate = 12.5f;
    else if (m_frameRate == 8.0f)
      m_frameRate = 8.333333f;
    m_frameRateKnown = 1;
  }
  return 1;
}

void CMp4Parse::ProcessPlane(const unsigned char* plane, const unsigned char* end, int hadHeader) {
  if (m_file.Open(plane, static_cast<unsigned int>(end - plane)) == 0) return;
  m_plane.SetVideoObjectLayer(m_layer);
  m_plane.Read(&m_file);
  m_file.Close();
  const unsigned int increment = static_cast<unsigned int>(m_plane.vop_time_increment.Get());
  unsigned long long t =
      increment + static_cast<unsigned long long>(m_plane.modulo_time_base_ones) * m_resolution;
  if (t < m_previousIncrement) t += m_resolution;
  unsigned long long ticks = t >= m_previousIncrement ? t - m_previousIncrement : 0;
  m_framesDropped = 0;
  if (m_fixedRate == 0) {
    if (hadHeader == 0) ticks = 0;
  } else if (hadHeader == 0) {
    ticks = m_fixedIncrement;
  } else if (m_fixedIncrement != 0 && ticks > m_fixedIncrement) {
    // An increment of 0 declares no rate to count missing frames by.
    m_framesDropped = static_cast<unsigned int>(ticks / m_fixedIncrement);
  }
  m_ticks = static_cast<unsigned int>(ticks);
  m_previousIncrement = increment;
}

Mp4FrameData* CMp4Parse::Parse(const unsigned char* data, unsigned int length, unsigned int skip) {
  const int hadHeader = m_headerSeen;
  m_layerPosition = nullptr;
  m_layerLength = 0;
  m_userData.Init();
  unsigned short videoObjectCode = kNoCode;
  unsigned short layerCode = kNoCode;
  if (data == nullptr) length = 0;
  const unsigned char* end = data + length;
  const bool video = m_parseType == MP4PARSE_TYPE_VIDEO;
  const bool audio = m_parseType == MP4PARSE_TYPE_AUDIO;
  bool backward = audio;
  const unsigned char* cursor = backward ? end : data;
  const unsigned char* lower = data;
  bool planeFound = false;
  bool failed = false;
  unsigned int userDataBlocks = 0;
  while ((video || audio) && length > 0) {
    unsigned char code = 0;
    const unsigned char* start = nullptr;
    const int notFound = backward ? FindNextStartCodeReverse(&cursor, lower, &code, &start)
                                  : FindNextStartCode(&cursor, end, &code, &start);
    if (notFound != 0) break;
    if (code == 0xB2) {
      const unsigned char* user = start + 4;
      if (m_userData.Read(user, static_cast<unsigned int>(end - user), userDataBlocks, data, skip,
                          video ? 1 : 0, m_headerLength) != 0) {
        ++userDataBlocks;
      } else if (video) {
        failed = true;
        break;
      }
      if (userDataBlocks >= 2 && (audio || planeFound)) break;
      continue;
    }
    if (audio) continue;
    if (code <= 0x1F) {
      videoObjectCode = code;
    } else if (code <= 0x2F) {
      layerCode = code;
      m_layerPosition = start;
      m_layerLength = static_cast<unsigned int>(end - start);
    } else if (code == 0xB0) {
      m_profileAndLevel = start + 4 < end ? start[4] : 0;
    } else if (code == 0xB6) {
      if (planeFound) break;
      planeFound = true;
      if (start != data) {
        const unsigned char* header = data;
        unsigned int headerLength = static_cast<unsigned int>(start - data);
        if (skip != 0 && skip < headerLength) {
          header += skip;
          headerLength -= skip;
        }
        if (ParseHeader(header, headerLength, videoObjectCode, layerCode) == 0) {
          failed = true;
          break;
        }
      }
      bool process = m_headerSeen != 0;
      if (!process && m_header != nullptr && start + 4 < end && (start[4] >> 6) == 0) {
        m_headerSeen = 1;
        process = true;
      }
      if (process) ProcessPlane(start, end, hadHeader);
      // User data may follow the plane: the rest is searched from the end back to it.
      backward = true;
      cursor = end;
      lower = start + 4;
    }
  }
  if (video && !planeFound && !failed && length > 0) {
    const unsigned int from = skip < length ? skip : 0;
    ParseHeader(data + from, length - from, videoObjectCode, layerCode);
  }
  m_frameData = Mp4FrameData{};
  m_frameData.m_pUserData = &m_userData;
  if (m_headerSeen != 0 && planeFound && !failed) {
    m_frameData.m_bProcessedFrame = 1;
    m_frameData.m_frameType = static_cast<unsigned char>(m_plane.vop_coding_type.Get());
    // A new header can come with a P-plane, which is not processed, or in a buffer of its own:
    // the change waits for the first frame processed under it, or a reader that takes it as
    // its cue to copy the extra data would never see it.
    m_frameData.m_bHeaderChanged = m_headerChanged;
    m_headerChanged = 0;
    m_frameData.m_pHeaderData = m_header;
    m_frameData.m_headerLength = m_headerLength;
    m_frameData.m_width = m_width;
    m_frameData.m_height = m_height;
    m_frameData.m_ticksPerSecond = m_resolution;
    m_frameData.m_bKnownFrameRate = m_fixedRate;
    if (m_fixedRate != 0) {
      m_frameData.m_framesPerSecond = m_frameRate;
      m_frameData.m_ticksPerFrame = m_fixedIncrement;
      m_frameData.m_framesDropped = m_framesDropped;
    }
    m_frameData.m_deltaTicksForLastFrame = static_cast<unsigned short>(m_ticks);
  }
  return &m_frameData;
}

}  // namespace KVF_EXPORT
