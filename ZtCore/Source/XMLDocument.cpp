// XMLDocument.cpp: document handles, parsing, and the safe writing of XML files through ".wip" and ".bak".
#include "System/XMLDocument.h"

#include "System/XMLElement.h"
#include "System/XMLObjectList.h"
#include "System/ZtOS.h"
#include "System/ZtResult.h"
#include "XMLGuard.h"
#include "XMLLookup.h"

#include "UpnpSdkPeerXml.h"
#include "ixml.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

using ZtXml::Dec;
using ZtXml::Guarded;
using ZtXml::kMsgXml;
using ZtXml::Wrapped;

namespace {

const char* const kSrc = "Source/XMLDocument";

// Binds a document that a DOM call made; a null document fails in the binding
// with -9, and a document that cannot be bound is freed.
void BindOwned(XMLDocument& self, IXML_Document* doc) {
  try {
    self.SetDOMObject(reinterpret_cast<IXML_Node*>(doc));
  } catch (...) {
    if (doc != nullptr) ixmlDocument_free(doc);
    throw;
  }
  self.SetAllocated(1);
}

// Writes the whole text and closes the file; with `sync` the data reaches the
// disk before the file is renamed over the old one, so a power loss cannot
// leave an empty file under the real name. False on any failure.
bool WriteWholeFile(const std::string& path, const std::string& text, bool sync, bool ownerOnly) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0666);
  if (fd < 0) return false;
  // An existing file keeps its mode through open(); narrow it before the
  // secret goes in.
  bool ok = !ownerOnly || ::fchmod(fd, 0600) == 0;
  const char* data = text.data();
  size_t left = text.size();
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else {
      data += n;
      left -= static_cast<size_t>(n);
    }
  }
  if (ok && sync && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  return ok;
}

}  // namespace

XMLDocument::XMLDocument() : XMLObject(KIND_DOCUMENT) {}

XMLDocument::XMLDocument(const XMLDocument& other) : XMLObject(KIND_DOCUMENT, other) {}

XMLDocument::~XMLDocument() { Free(); }

XMLDocument& XMLDocument::operator=(const XMLDocument& other) {
  XMLObject::operator=(other);
  return *this;
}

void XMLDocument::Create() {
  Wrapped<0x03007D05>([&] { BindOwned(*this, ixmlDocument_createDocument()); }, ZT_RESULT::kUnexpected,
                      __LINE__, kSrc);
}

void XMLDocument::CreateFromString(const char* xml) {
  if (xml == nullptr) RkThrowNullArg("xml", "XMLDocument::CreateFromString()", __LINE__, kSrc);
  // Documents are read from peers' text: the SDK's bounded reader keeps
  // ixml from leaking on text after the root and from deep or wide trees.
  Wrapped<0x03007D06>(
      [&] {
        // Blank text has always given an empty document.
        const size_t length = std::strlen(xml);
        IXML_Document* doc = nullptr;
        if (length > 0 && std::strspn(xml, " \t\r\n") == length) {
          doc = ixmlDocument_createDocument();
        } else {
          upnpsdk::ParsePeerXml(xml, length, &doc);
        }
        BindOwned(*this, doc);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc);
}

void XMLDocument::CreateFromFile(const char* filename) {
  if (filename == nullptr) RkThrowNullArg("filename", "XMLDocument::CreateFromFile()", __LINE__, kSrc);
  Wrapped<0x13007D07>(
      [&] {
        IXML_Document* doc = ixmlLoadDocument(filename);
        if (doc == nullptr) {
          // A write that stopped between its two renames leaves only the
          // backup: take it and put it back under the file's name.
          const std::string backup = std::string(filename) + ".bak";
          if (ZtOS::ZtFileExists(backup.c_str()) && (doc = ixmlLoadDocument(backup.c_str())) != nullptr) {
            ZtOS::ZtWriteLog(6, "Loaded backup version of %s", filename);
            if (!ZtOS::ZtCopyTextFile(backup.c_str(), filename, 1)) {
              ZtOS::ZtWriteLog(4, "Failed to replace %s with its backup file", filename);
            } else {
              // The restored file is as private as the backup it came from.
              struct stat st;
              if (::stat(backup.c_str(), &st) == 0) ::chmod(filename, st.st_mode & 07777);
            }
          }
        }
        BindOwned(*this, doc);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc, filename);
}

void XMLDocument::WriteToFile(const char* filename, int safe, int ownerOnly) {
  if (filename == nullptr) RkThrowNullArg("filename", "XMLDocument::WriteToFile()", __LINE__, kSrc);
  bool written = true;
  Wrapped<0x13007D46>(
      [&] {
        // Names are built from the link's target, so a link keeps pointing
        // at the file that is replaced.
        std::string target;
        if (!ZtOS::ResolveSymlink(filename, target) || target.empty()) target = filename;
        const std::string temporary = target + ".wip";
        const std::string backup = target + ".bak";

        std::string text;
        text << *this;
        if (safe) {
          // A ".wip" left by an interrupted write must not be mistaken
          // for this one.
          if (ZtOS::ZtFileExists(temporary.c_str())) ZtOS::ZtDeleteFile(temporary.c_str());
        }
        if (!WriteWholeFile(safe ? temporary : target, text, safe != 0, ownerOnly != 0)) {
          if (safe) ZtOS::ZtDeleteFile(temporary.c_str());
          written = false;
          return;
        }
        if (!safe) return;

        Wrapped<0x13007D47>(
            [&] {
              XMLDocument check;
              check.CreateFromFile(temporary.c_str());
              if (ZtOS::ZtFileExists(backup.c_str()) && !ZtOS::ZtDeleteFile(backup.c_str())) {
                ZtOS::ZtDeleteFile(temporary.c_str());
                RkThrow<0x130075D1>(ZT_RESULT::kUnexpected, kMsgXml, __LINE__, kSrc, backup.c_str());
              }
              bool backedUp = false;
              if (ZtOS::ZtFileExists(target.c_str())) {
                // The previous version holds the same secrets as the new one.
                if (ownerOnly) ::chmod(target.c_str(), 0600);
                if (!ZtOS::ZtRenameFile(target.c_str(), backup.c_str())) {
                  ZtOS::ZtDeleteFile(temporary.c_str());
                  RkThrow<0x130075D2>(ZT_RESULT::kUnexpected, kMsgXml, __LINE__, kSrc, target.c_str());
                }
                backedUp = true;
              }
              if (!ZtOS::ZtRenameFile(temporary.c_str(), target.c_str())) {
                // Only a target that was moved away has anything to
                // restore; copying keeps the backup as it was.
                if (backedUp && !ZtOS::ZtCopyTextFile(backup.c_str(), target.c_str(), 1)) {
                  ZtOS::ZtRenameFile(backup.c_str(), target.c_str());
                }
                ZtOS::ZtDeleteFile(temporary.c_str());
                RkThrow<0x130075D2>(ZT_RESULT::kUnexpected, kMsgXml, __LINE__, kSrc, target.c_str());
              }
            },
            ZT_RESULT::kUnexpected, __LINE__, kSrc, temporary.c_str());
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc, filename);
  if (!written) RkThrow<0x13007D46>(ZT_RESULT::kUnexpected, kMsgXml, __LINE__, kSrc, filename);
}

void XMLDocument::Clone(XMLDocument& source) {
  Wrapped<0x03007D40>(
      [&] {
        // Printing and parsing again gives a copy that shares nothing with
        // the source.
        std::string text;
        text << source;
        BindOwned(*this, ixmlParseBuffer(text.c_str()));
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc);
}

int XMLDocument::GetFirstElement(XMLElement& out) { return GetFirstChild(out); }

int XMLDocument::GetLastElement(XMLElement& out) { return GetLastChild(out); }

int XMLDocument::GetNextElement(XMLElement& ref, XMLElement& out) { return GetNextChild(ref, out); }

int XMLDocument::GetPreviousElement(XMLElement& ref, XMLElement& out) { return GetPreviousChild(ref, out); }

void XMLDocument::AppendElement(XMLElement& element) { AppendChild(element); }

void XMLDocument::InsertElement(XMLElement& existingChild, XMLElement& newChild) {
  InsertChild(existingChild, newChild);
}

void XMLDocument::RemoveElement(XMLElement& element) { RemoveChild(element); }

int XMLDocument::GetElementsByName(const char* name, XMLObjectList& list) {
  if (name == nullptr) RkThrowNullArg("localName", "XMLDocument::GetElementsByName()", __LINE__, kSrc);
  return Guarded<0x13007D09>(
      [&] {
        IXML_Node* self = GetDOMObject();
        if (self == nullptr) return 0;
        return ZtXml::TakeNodeList(ZtXml::ElementsBelow(self, name), list);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc, name);
}

int XMLDocument::GetElementsByNameNS(const char* namespaceURI, const char* localName, XMLObjectList& list) {
  if (namespaceURI == nullptr) {
    RkThrowNullArg("namespaceURI", "XMLDocument::GetElementsByNameNS()", __LINE__, kSrc);
  }
  if (localName == nullptr) {
    RkThrowNullArg("localName", "XMLDocument::GetElementsByNameNS()", __LINE__, kSrc);
  }
  return Guarded<0x23007D0B>(
      [&] {
        IXML_Node* self = GetDOMObject();
        if (self == nullptr) return 0;
        IXML_NodeList* found = ixmlDocument_getElementsByTagNameNS(reinterpret_cast<IXML_Document*>(self),
                                                                   namespaceURI, localName);
        return ZtXml::TakeNodeList(found, list);
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc, namespaceURI, localName);
}

int XMLDocument::GetElementByNameIdx(const char* name, unsigned index, XMLElement& out) {
  return ZtXml::ElementByNameIdx(*this, "XMLDocument::GetElementsByNameIdx()", name, index, out, __LINE__,
                                 kSrc);
}

int XMLDocument::GetElementByNameNSIdx(const char* namespaceURI, const char* localName, unsigned index,
                                       XMLElement& out) {
  return ZtXml::ElementByNameNSIdx(*this, "XMLDocument::GetElementsByNameNSIdx()", namespaceURI, localName,
                                   index, out, __LINE__, kSrc);
}
