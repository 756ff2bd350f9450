// Mp4Parse.h: libMp4Reader's MPEG-4 frame parser, as the live export decoders call it.
#ifndef MP4READER_MP4PARSE_H
#define MP4READER_MP4PARSE_H

#include "KvfWriter/Mp4Parse.h"
#include "Mp4ReaderExport.h"

using KVF_EXPORT::Mp4FrameData;
using KVF_EXPORT::MP4PARSE_TYPE;
using KVF_EXPORT::MP4PARSE_TYPE_AUDIO;
using KVF_EXPORT::MP4PARSE_TYPE_UNKNOWN;
using KVF_EXPORT::MP4PARSE_TYPE_VIDEO;
using KVF_EXPORT::Mp4UserData;

/// The frame parser of libMp4Reader: the export file library's parser under
/// the names the decoders link (Init, SetParseType,
/// SetCheckVideoSecurityToken, SetCheckAudioSecurityToken, and Parse with
/// its record valid until the next call). It adds no behaviour of its own.
/// In particular the user data is accepted without being read, so a
/// frame's embedded time stamp is never valid (Mp4UserData's
/// m_bTimeStampValid stays 0) and the token checks have no effect.
class MP4READER_EXPORT CMp4Parse : public KVF_EXPORT::CMp4Parse {
 public:
  CMp4Parse();
  CMp4Parse(const CMp4Parse& other);
  CMp4Parse& operator=(const CMp4Parse& other);
  ~CMp4Parse() override;
};

#endif
