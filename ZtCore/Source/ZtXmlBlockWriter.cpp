// ZtXmlBlockWriter.cpp: streams a page file out item by item.
#include "System/ZtXmlBlockWriter.h"

#include "System/RkThrow.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "System/ZtResult.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {
constexpr const char* kSrc = "Source/ZtXmlBlockWriter";
constexpr const char* kMsg = "System/MsgZtXmlBlockWriter";
}  // namespace

CZtXmlBlockWriter::CZtXmlBlockWriter() : m_file(nullptr) {}

CZtXmlBlockWriter::~CZtXmlBlockWriter() {
  try {
    Close();
  } catch (...) {
    // The footer could not be written: the file is incomplete either way;
    // give its handle back so that nothing leaks.
    if (m_file != nullptr) {
      std::fclose(m_file);
      m_file = nullptr;
    }
  }
}

void CZtXmlBlockWriter::Open(const char* pFilePath, const char* comment) {
  Close();
  if (pFilePath == nullptr || *pFilePath == '\0') {
    RkThrowInvalidArg("pFilePath", "CZtXmlBlockWriter::Open()", __LINE__, kSrc);
  }
  // Page files hold replies meant for one requester: owner access only.
  const int fd = ::open(pFilePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (file == nullptr) {
    if (fd >= 0) ::close(fd);
    RkThrow<0x13000BB9u>(ZT_RESULT::kFailed, kMsg, __LINE__, kSrc, pFilePath);
  }
  m_file = file;
  try {
    WriteXmlHeader(comment);
  } catch (...) {
    std::fclose(m_file);
    m_file = nullptr;
    throw;
  }
}

long CZtXmlBlockWriter::Tell() const { return m_file != nullptr ? std::ftell(m_file) : -1; }

unsigned CZtXmlBlockWriter::Write(const char* text) {
  if (text == nullptr) RkThrowNullArg("text", "CZtXmlBlockWriter::Write()", __LINE__, kSrc);
  if (m_file == nullptr) RkThrowInvalidArg("file", "CZtXmlBlockWriter::Write()", __LINE__, kSrc);
  const size_t length = std::strlen(text);
  const size_t written = length != 0 ? std::fwrite(text, 1, length, m_file) : 0;
  if (written != length) {
    const std::string want = std::to_string(length);
    const std::string got = std::to_string(written);
    RkThrow<0x23000BBAu>(ZT_RESULT::kFailed, kMsg, __LINE__, kSrc, want.c_str(), got.c_str());
  }
  return static_cast<unsigned>(written);
}

unsigned CZtXmlBlockWriter::Write(XMLElement& element) {
  std::string text;
  text << element;
  return Write(text.c_str());
}

unsigned CZtXmlBlockWriter::Write(IXMLSerializable* piObject) {
  if (piObject == nullptr) {
    RkThrowInvalidArg("piObject", "CZtXmlBlockWriter::Write(IXmlSerializable *)", __LINE__, kSrc);
  }
  XMLDocument doc;
  doc.Create();
  XMLElement item;
  item.Create(doc, "item", nullptr);
  doc.AppendElement(item);
  piObject->ToXML(item);
  return Write(item);
}

unsigned CZtXmlBlockWriter::Write(IZentorr* piObject) {
  if (piObject == nullptr) {
    RkThrowInvalidArg("piObject", "CZtXmlBlockWriter::Write(IZentorr *)", __LINE__, kSrc);
  }
  IXMLSerializable* xml = nullptr;
  if (piObject->QueryInterface(IXMLSerializable::Guid(), reinterpret_cast<INTERFACE_ZT*>(&xml)) < 0 ||
      xml == nullptr) {
    RkThrow<0x13000BB8u>(ZT_RESULT::kFailed, kMsg, __LINE__, kSrc, "IXMLSerializable");
  }
  return Write(xml);
}

void CZtXmlBlockWriter::Close() {
  if (m_file == nullptr) return;
  WriteXmlFooter();
  std::fclose(m_file);
  m_file = nullptr;
}

void CZtXmlBlockWriter::WriteXmlHeader(const char* comment) {
  std::string header = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
  if (comment != nullptr) {
    header += "<!-- ";
    header += comment;
    header += " -->\n";
  }
  header += "<root>\n";
  Write(header.c_str());
}

void CZtXmlBlockWriter::WriteXmlFooter() { Write("</root>\n"); }
