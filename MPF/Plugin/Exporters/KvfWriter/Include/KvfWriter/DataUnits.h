// DataUnits.h: the units of the ".kvf" export file: header, declarations, frames, offset tables,
// locator and security tokens.
#ifndef KVFWRITER_DATAUNITS_H
#define KVFWRITER_DATAUNITS_H

#include "KvfWriter/DataUnit.h"
#include "KvfWriter/DynaFile.h"
#include "KvfWriter/DynaTypes.h"
#include "KvfWriterExport.h"

#include <string>
#include <sys/timeb.h>
#include <vector>

/// The file header: the clip's start, end and creation times, the operator
/// (UTF-16), the video and audio encoders (ASCII identifiers) and the
/// friendly names of the encoders and recorders (UTF-16). A time setter
/// gives 0 and keeps the old time when the seconds do not fit the file's
/// u32.
class KVFWRITER_EXPORT CDataUnitMnhd : public CDataUnitBase {
 public:
  CDataUnitMnhd();
  int WriteData(CDynaFile* file) override;
  int ReadData(CDynaFile* file) override;

  virtual int SetStartTime(timeb* time);
  virtual void GetStartTime(timeb* time);
  virtual int SetEndTime(timeb* time);
  virtual void GetEndTime(timeb* time);
  virtual int SetCreationTime(timeb* time);
  virtual void GetCreationTime(timeb* time);
  virtual void SetUserName(const unsigned short* name);
  virtual const unsigned short* GetUserName() const;
  virtual unsigned int GetUserNameLength() const;
  virtual void SetVideoEncoder(const char* id);
  virtual const char* GetVideoEncoder() const;
  virtual void SetVideoEncoderFriendlyName(const unsigned short* name);
  virtual const unsigned short* GetVideoEncoderFriendlyName() const;
  virtual unsigned int GetVideoEncoderFriendlyNameLength() const;
  virtual void SetVideoNvrFriendlyName(const unsigned short* name);
  virtual const unsigned short* GetVideoNvrFriendlyName() const;
  virtual unsigned int GetVideoNvrFriendlyNameLength() const;
  virtual void SetAudioEncoder(const char* id);
  virtual const char* GetAudioEncoder() const;
  virtual void SetAudioEncoderFriendlyName(const unsigned short* name);
  virtual const unsigned short* GetAudioEncoderFriendlyName() const;
  virtual unsigned int GetAudioEncoderFriendlyNameLength() const;
  virtual void SetAudioNvrFriendlyName(const unsigned short* name);
  virtual const unsigned short* GetAudioNvrFriendlyName() const;
  virtual unsigned int GetAudioNvrFriendlyNameLength() const;

 private:
  DynaTime m_start, m_end, m_creation;
  DynaString m_userName, m_videoEncoder, m_videoEncoderName, m_videoNvrName, m_audioEncoder,
      m_audioEncoderName, m_audioNvrName;
};

/// The declaration of one video stream; the stream header bytes are the
/// record's own copy.
class KVFWRITER_EXPORT CDataUnitVdcl : public CDataUnitBase {
 public:
  CDataUnitVdcl();
  CDataUnitVdcl(const CDataUnitVdcl& other);
  CDataUnitVdcl& operator=(const CDataUnitVdcl& other);
  void Copy(const CDataUnitVdcl& other);
  int WriteData(CDynaFile* file) override;
  int ReadData(CDynaFile* file) override;

  virtual int SetStartTime(const timeb* time);
  virtual void GetStartTime(timeb* time) const;
  virtual int SetEndTime(const timeb* time);
  virtual void GetEndTime(timeb* time) const;
  virtual void SetNumFrames(unsigned int count);
  virtual unsigned int GetNumFrames() const;
  virtual void SetNumIFrames(unsigned int count);
  virtual unsigned int GetNumIFrames() const;
  virtual void SetFormatString(const char* format);
  virtual const char* GetFormatString() const;
  virtual void SetWidth(unsigned int width);
  virtual unsigned int GetWidth() const;
  virtual void SetHeight(unsigned int height);
  virtual unsigned int GetHeight() const;
  virtual void SetTicksPerFrame(unsigned int ticks);
  virtual unsigned int GetTicksPerFrame() const;
  virtual void SetTicksPerSecond(unsigned int ticks);
  virtual unsigned int GetTicksPerSecond() const;
  virtual void SetLargestFrame(unsigned int size);
  virtual unsigned int GetLargestFrame() const;
  /// A length of 0 removes the header.
  virtual void SetHeader(const unsigned char* bytes, unsigned int length);
  /// Null and 0 when there is none.
  virtual void GetHeader(unsigned char** bytes, unsigned int& length) const;

 private:
  DynaTime m_start, m_end;
  unsigned int m_numFrames, m_numIFrames;
  DynaString m_format;
  unsigned int m_width, m_height, m_ticksPerFrame, m_ticksPerSecond, m_largestFrame;
  std::vector<unsigned char> m_header;
};

/// The declaration of one audio stream.
class KVFWRITER_EXPORT CDataUnitAdcl : public CDataUnitBase {
 public:
  CDataUnitAdcl();
  CDataUnitAdcl(const CDataUnitAdcl& other);
  CDataUnitAdcl& operator=(const CDataUnitAdcl& other);
  void Copy(const CDataUnitAdcl& other);
  int WriteData(CDynaFile* file) override;
  int ReadData(CDynaFile* file) override;

  virtual int SetStartTime(const timeb* time);
  virtual void GetStartTime(timeb* time) const;
  virtual int SetEndTime(const timeb* time);
  virtual void GetEndTime(timeb* time) const;
  virtual void SetNumFrames(unsigned int count);
  virtual unsigned int GetNumFrames() const;
  virtual void SetFormatString(const char* format);
  virtual const char* GetFormatString() const;
  virtual void SetBitRate(unsigned int rate);
  virtual unsigned int GetBitRate() const;
  virtual void SetLargestFrame(unsigned int size);
  virtual unsigned int GetLargestFrame() const;

 private:
  DynaTime m_start, m_end;
  unsigned int m_numFrames;
  DynaString m_format;
  unsigned int m_bitRate, m_largestFrame;
};

/// The payload of a frame unit: bytes borrowed from the caller or owned.
class KVFWRITER_EXPORT CDataUnitFrame : public CDataUnitBase {
 public:
  CDataUnitFrame(const CDataUnitFrame&) = delete;
  CDataUnitFrame& operator=(const CDataUnitFrame&) = delete;
  ~CDataUnitFrame() override;
  int WriteData(CDynaFile* file) override;
  int ReadData(CDynaFile* file) override;

  /// Refers to the caller's bytes without copying; they must live until
  /// the unit is written.
  virtual void SetFrameData(unsigned char* bytes, unsigned int length);
  /// The length becomes 0 and an owned buffer is freed.
  virtual void Init();

 protected:
  explicit CDataUnitFrame(unsigned int type);
  void ReleaseBuffer();

  unsigned char* m_data;
  unsigned int m_length;
  unsigned char* m_owned;
  // The class's own type: a read of another unit leaves that unit's type in the header fields.
  const unsigned int m_ownType;
};

/// One video frame. Its write gives 0 when a disk file took fewer payload
/// bytes than given.
class KVFWRITER_EXPORT CDataUnitVdat : public CDataUnitFrame {
 public:
  CDataUnitVdat();
  void SetFrameData(unsigned char* bytes, unsigned int length) override;
  void Init() override;
  int ReadData(CDynaFile* file) override;
  /// The payload; with a prefix the payload is copied once behind it into a
  /// buffer the record owns, and later calls return that until Init().
  virtual void GetFrameData(unsigned char** bytes, unsigned int* length, unsigned char* prefix,
                            unsigned int prefixLength);

 private:
  int m_prefixed;
};

/// One audio frame.
class KVFWRITER_EXPORT CDataUnitAdat : public CDataUnitFrame {
 public:
  CDataUnitAdat();
  virtual void GetFrameData(unsigned char** bytes, unsigned int* length);
};

/// An offset table: entries of a u32 frame number and a file offset, short
/// (u32 offset) entries before long (u64) ones. While writing, the entries
/// go to a temporary file and are copied into the unit when it is written;
/// after reading, they are looked up in the file they were read from.
class KVFWRITER_EXPORT CDataUnitOffsetTable : public CDataUnitBase {
 public:
  CDataUnitOffsetTable(const CDataUnitOffsetTable&) = delete;
  CDataUnitOffsetTable& operator=(const CDataUnitOffsetTable&) = delete;
  ~CDataUnitOffsetTable() override;
  int WriteData(CDynaFile* file) override;
  int ReadData(CDynaFile* file) override;

  /// Opens the temporary entry file `base` + "_ifof" or "_afof" and resets
  /// the counts.
  virtual void StartSavingOffsets(const std::string* base);
  /// 0 when the temporary file is not open, for a negative offset, and for a
  /// short offset after a long one (the short entries must come first).
  virtual int AddOffset(long long offset, unsigned int frame);
  virtual void StopSavingOffsets();
  virtual unsigned int GetNumOffsets();
  /// Closes and deletes the temporary file.
  virtual void RemoveOffsetsFile();
  virtual std::string GetFileName();

  /// The offset of entry `index` (from 1) within the entries and whether it
  /// is long; 0 for an index beyond the table.
  int GetIndexOffset(unsigned int index, long long& offset, int& isLong);
  static unsigned int SizeOfOffset() { return 8; }
  static unsigned int SizeOf64Offset() { return 12; }

 protected:
  CDataUnitOffsetTable(unsigned int type, const char* suffix, bool hasBase);
  int FindIndex(unsigned int frame, int hint, int& index, int& exact);
  int SeekToIndex(unsigned int index, unsigned int& frame, unsigned int currentFrame);
  /// The frame number of entry `index`, the file's position kept.
  int ReadEntryFrame(unsigned int index, unsigned int& frame);

  unsigned int m_shortCount;
  unsigned int m_longCount;
  unsigned int m_reserved;
  long long m_baseOffset;
  unsigned int m_added;
  CDynaFile m_entries;
  std::string m_entriesName;
  CDynaFile* m_source;
  long long m_entriesAt;

 private:
  const char* m_suffix;
  bool m_hasBase;
  const unsigned int m_ownType;
};

/// The I-frame offset table: one entry per I-frame, its 1-based number
/// among all video frames and the absolute offset of its "vdat".
class KVFWRITER_EXPORT CDataUnitIfof : public CDataUnitOffsetTable {
 public:
  CDataUnitIfof();
  /// Entry `index`'s frame number; the file is positioned at that I-frame's
  /// unit unless the number is `currentFrame`, when it stays where it was.
  virtual int SeekToIFrameIndex(unsigned int index, unsigned int& frame, unsigned int currentFrame);
  /// The last entry whose frame number is not above `frame` (entry 1 when
  /// all are), starting the walk at `hint`; `exact` tells an equal number.
  virtual int GetIFrameIndex(unsigned int frame, int hint, int& index, int& exact);
};

/// The audio frame offset table: offsets relative to the first "adat",
/// whose absolute offset is the base offset.
class KVFWRITER_EXPORT CDataUnitAfof : public CDataUnitOffsetTable {
 public:
  CDataUnitAfof();
  virtual int SeekToFrameIndex(unsigned int index, unsigned int& frame, unsigned int currentFrame);
  virtual int GetFrameIndex(unsigned int frame, int hint, int& index, int& exact);
  virtual void SetOffsetsOffset(long long offset);
  long long GetOffsetsOffset() const { return m_baseOffset; }
  virtual void SetFile(CDynaFile* file);
};

/// The locator, the last 20 bytes of every file: version and the offset of
/// "mnhd".
class KVFWRITER_EXPORT CDataUnitSiof : public CDataUnitBase {
 public:
  CDataUnitSiof();
  int WriteData(CDynaFile* file) override;
  int ReadData(CDynaFile* file) override;
  virtual void SetVersion(unsigned int version);
  virtual unsigned int GetVersion();
  virtual void SetOffset(long long offset);
  virtual long long GetOffset();

 private:
  unsigned int m_version;
  long long m_offset;
};

/// A security token of the source device, one ASCII text.
class KVFWRITER_EXPORT CDataUnitToken : public CDataUnitBase {
 public:
  int WriteData(CDynaFile* file) override;
  int ReadData(CDynaFile* file) override;
  virtual void SetSecurityToken(const char* token);
  virtual const char* GetSecurityToken() const;

 protected:
  explicit CDataUnitToken(unsigned int type);

 private:
  DynaString m_token;
  const unsigned int m_ownType;
};

class KVFWRITER_EXPORT CDataUnitVtok : public CDataUnitToken {
 public:
  CDataUnitVtok();
};

class KVFWRITER_EXPORT CDataUnitAtok : public CDataUnitToken {
 public:
  CDataUnitAtok();
};

/// The offset of the "mnhd" unit that the locator at the end of `file`
/// names, after checking that the locator is one and the offset lies inside
/// the file before it; -1 otherwise. Leaves the file at the header.
KVFWRITER_EXPORT long long KvfSeekToHeader(CDynaFile* file);

#endif
