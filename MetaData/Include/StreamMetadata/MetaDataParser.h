// MetaDataParser.h: reads time stamps, motion grids, drawings and the signature out of a frame.
#ifndef STREAMMETADATA_METADATAPARSER_H
#define STREAMMETADATA_METADATAPARSER_H

#include "StreamMetadataExport.h"
#include "StreamMetadata/DrawingData.h"
#include "StreamMetadata/MotionData.h"

#include <ctime>
#include <string>
#include <sys/time.h>

namespace VarnoAPI {

class MetaDataParserPrivate;

/// Finds every metadata and security block in one frame, wherever it lies,
/// and keeps the last time-stamp, motion and drawing sections and the last
/// security token. The frame is not copied: it must stay valid and unchanged
/// until the next SetData or Clear, since the getters and VerifySignature
/// read it. Failures are results (false, null or 0); the only messages are
/// verbose traces of malformed sections. Not thread-safe: one parser per
/// thread or media object.
class STREAMMETADATA_EXPORT MetaDataParser {
 public:
  MetaDataParser();
  virtual ~MetaDataParser();
  MetaDataParser(const MetaDataParser&) = delete;
  MetaDataParser& operator=(const MetaDataParser&) = delete;

  /// Clears, then parses the frame. True when the last metadata block read
  /// had an acceptable header, otherwise the result of the last security
  /// block; false for a null or empty frame.
  bool SetData(unsigned char* data, unsigned int length);
  void Clear();

  bool HasTimestamp();
  bool HasMotionData();
  bool HasDrawingData();
  bool HasSignature();

  /// The time stamp as UTC or, with local set, local time (both time and
  /// broken). Offsets come out sign-extended. Every pointer may be null;
  /// without a time stamp nothing is written and the result is false.
  bool GetTimestamp(bool local, timeval* time, tm* broken, unsigned int* dstOffset, unsigned int* zoneOffset);
  /// strftime of the time stamp into a 200-byte buffer of the calling thread,
  /// overwritten by its next call; null without a time stamp or when the text
  /// is empty or longer than 199 characters.
  const char* GetTimestampAsString(bool local, const char* format);
  /// A new grid the caller deletes; null without a valid motion section.
  MotionData* GetMotionData();
  /// Size query with a null buffer; otherwise *length is the capacity and the
  /// section is copied when it fits. A null length is false.
  bool GetMotionDataRaw(unsigned char* buffer, int* length);
  /// A new drawing list the caller deletes; null without a drawing section.
  DrawingData* GetDrawingData();
  bool GetDrawingDataRaw(unsigned char* buffer, int* length);

  /// Checks the frame's signature against the RSA public key given as Base64
  /// texts of the unsigned big-endian bytes of its modulus and exponent.
  /// False without a signature or on any failure.
  bool VerifySignature(std::string modulus, std::string exponent);

  /// The four values of the last security token read, empty when absent.
  std::string GetTokenUuid();
  std::string GetTokenHash();
  std::string GetTokenEnc();
  std::string GetTokenSig();

 private:
  MetaDataParserPrivate* m_private;
};

}  // namespace VarnoAPI

#endif
