// DataUnit.h: the base of every unit of the export file: the 8-byte header and the unit's size.
#ifndef KVFWRITER_DATAUNIT_H
#define KVFWRITER_DATAUNIT_H

#include "KvfWriterExport.h"

class CDynaFile;

/// The four letters of a unit type as its u32 code, first letter first.
constexpr unsigned int KvfUnitType(const char (&letters)[5]) {
  return (static_cast<unsigned int>(static_cast<unsigned char>(letters[0])) << 24) |
         (static_cast<unsigned int>(static_cast<unsigned char>(letters[1])) << 16) |
         (static_cast<unsigned int>(static_cast<unsigned char>(letters[2])) << 8) |
         static_cast<unsigned int>(static_cast<unsigned char>(letters[3]));
}

/// A unit: u32 type, u32 size (header included), payload. The size is found
/// by writing the unit once into a sizing file, so payloads are never copied
/// to measure them.
class KVFWRITER_EXPORT CDataUnitBase {
 public:
  CDataUnitBase();
  virtual ~CDataUnitBase();

  /// The bytes WriteData produces (low 32 bits).
  virtual unsigned int SizeOf();
  /// The header; every unit writes its payload after it. 1, or 0 when the
  /// file took fewer bytes than given.
  virtual int WriteData(CDynaFile* file);
  /// The header; every unit reads its payload after it. 0 when the header is
  /// cut short or its size lies below 8 or beyond the end of the data; a
  /// unit also gives 0 when the type read is not its own (the header stays
  /// consumed).
  virtual int ReadData(CDynaFile* file);

  /// Sizes, then writes the unit; what WriteData gives.
  int Write(CDynaFile* file);
  int Read(CDynaFile* file);
  /// Reads the next unit's header into this unit and returns to where the
  /// file was; the header read's validity as ReadData tells it.
  int Peek(CDynaFile* file);
  void SetType(unsigned int type) { m_type = type; }
  unsigned int GetType() const { return m_type; }
  unsigned int GetSize() const { return m_size; }
  unsigned int SizeOfBase();

 protected:
  /// The payload bytes that follow the header just read.
  unsigned int PayloadSize() const { return m_size >= 8 ? m_size - 8 : 0; }

 private:
  unsigned int m_type;
  unsigned int m_size;
};

#endif
