// DataUnit.cpp: the unit header and the unit's size, measured in a sizing file.
#include "KvfWriter/DataUnit.h"

#include "KvfWriter/DynaFile.h"

CDataUnitBase::CDataUnitBase() : m_type(0), m_size(0) {}

CDataUnitBase::~CDataUnitBase() = default;

unsigned int CDataUnitBase::SizeOf() {
  CDynaFile counter;
  counter.Open();
  WriteData(&counter);
  return static_cast<unsigned int>(counter.Length() & 0xFFFFFFFFll);
}

unsigned int CDataUnitBase::SizeOfBase() {
  CDynaFile counter;
  counter.Open();
  CDataUnitBase::WriteData(&counter);
  return static_cast<unsigned int>(counter.Length());
}

int CDataUnitBase::WriteData(CDynaFile* file) {
  if (file == nullptr) return 0;
  return file->WriteUint32(m_type) & file->WriteUint32(m_size);
}

int CDataUnitBase::ReadData(CDynaFile* file) {
  if (file == nullptr || file->IsOpen() == 0) return 0;
  const long long left = file->BytesLeft();
  if (left < 8) {
    // Whatever is there is consumed, as a short header.
    m_type = file->ReadUint32();
    m_size = file->ReadUint32();
    return 0;
  }
  m_type = file->ReadUint32();
  m_size = file->ReadUint32();
  return m_size >= 8 && static_cast<long long>(m_size) <= left ? 1 : 0;
}

int CDataUnitBase::Write(CDynaFile* file) {
  m_size = SizeOf();
  return WriteData(file);
}

int CDataUnitBase::Read(CDynaFile* file) { return ReadData(file); }

int CDataUnitBase::Peek(CDynaFile* file) {
  if (file == nullptr) return 0;
  const long long here = file->Pos();
  const int result = CDataUnitBase::ReadData(file);
  file->Seek(here);
  return result;
}
