// AppFile.cpp: the stdio file under every disk file of the library, with 64-bit offsets.
#include "KvfWriter/AppFile.h"

#include <sys/types.h>

namespace KVF_EXPORT {

CAppFile::CAppFile() : m_file(nullptr), m_open(0) {}

CAppFile::~CAppFile() { CAppFile::Close(); }

int CAppFile::Open(const std::string& name, std::string mode) {
  Close();
  m_name = name;
  m_file = fopen64(name.c_str(), mode.c_str());
  m_open = m_file != nullptr ? 1 : 0;
  return m_open;
}

int CAppFile::IsOpen() { return m_open; }

int CAppFile::Close() {
  int result = 0;
  if (m_file != nullptr) result = fclose(m_file);
  m_file = nullptr;
  m_open = 0;
  return result;
}

int CAppFile::Read(void* buffer, int count) {
  if (m_file == nullptr || buffer == nullptr || count <= 0) return 0;
  return static_cast<int>(fread(buffer, 1, static_cast<size_t>(count), m_file));
}

int CAppFile::Write(const void* buffer, int count) {
  if (m_file == nullptr || buffer == nullptr || count <= 0) return 0;
  return static_cast<int>(fwrite(buffer, 1, static_cast<size_t>(count), m_file));
}

long long CAppFile::Length() {
  if (m_file == nullptr) return 0;
  if (fseeko(m_file, 0, SEEK_END) != 0) return 0;
  const long long length = ftello(m_file);
  fseeko(m_file, 0, SEEK_SET);
  return length < 0 ? 0 : length;
}

long long CAppFile::Pos() {
  if (m_file == nullptr) return 0;
  const long long position = ftello(m_file);
  return position < 0 ? 0 : position;
}

int CAppFile::Seek(long long position) {
  if (m_file == nullptr || position < 0) return 0;
  return fseeko(m_file, static_cast<off_t>(position), SEEK_SET) == 0 ? 1 : 0;
}

int CAppFile::Remove() {
  remove(m_name.c_str());
  return 1;
}

std::string CAppFile::GetFileName() const { return m_name; }

std::string CAppFile::CleanupFriendlyName(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    switch (c) {
      case ' ':
      case ':':
      case '"':
      case '|':
      case '>':
      case '*':
      case '?':
      case '/':
      case '\\':
        c = '_';
        break;
      default:
        break;
    }
  }
  return out;
}

long long CAppFile::SizeKeepingPosition() {
  if (m_file == nullptr) return -1;
  const off_t here = ftello(m_file);
  if (here < 0 || fseeko(m_file, 0, SEEK_END) != 0) return -1;
  const off_t end = ftello(m_file);
  if (fseeko(m_file, here, SEEK_SET) != 0) return -1;
  return end;
}

}  // namespace KVF_EXPORT
