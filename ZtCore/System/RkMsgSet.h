// RkMsgSet.h: one message catalogue of one language, read from its XML file into one block.
#ifndef ZT_SYSTEM_RKMSGSET_H
#define ZT_SYSTEM_RKMSGSET_H

#include "System/RkTypes.h"
#include "System/ZtResult.h"
#include "ZtRuntimeExport.h"

#include <string>

class XMLDocument;
class XMLElement;

/// Receives the walk over a catalogue document: kind 0 a message begins,
/// 1 an "identifier" value, 2 a "text" value, 3 the message ends. A negative
/// result stops the walk and becomes its result.
class ZTRUNTIME_EXPORT IRkMsgSetBuilder {
 public:
  virtual ~IRkMsgSetBuilder() {}
  virtual int Process(int kind, std::string const& value) = 0;
};

/// The same walk as seen by the older catalogues.
class ZTRUNTIME_EXPORT ISetBuilder {
 public:
  virtual ~ISetBuilder() {}
  virtual int Process(int kind, std::string const& value) = 0;
};

/// One catalogue entry: the 24-bit identifier and the offset of its text
/// from the start of the text area.
struct ZTRUNTIME_EXPORT RkMsgSetEntry {
  RK_UINT32 id;
  RK_UINT32 offset;
};

/// First pass: counts identifiers and the total length of the texts.
class ZTRUNTIME_EXPORT CSetAnalyzer : public IRkMsgSetBuilder, public ISetBuilder {
 public:
  CSetAnalyzer() : m_count(0), m_textLength(0) {}
  int Process(int kind, std::string const& value) override;
  RK_UINT32 GetCount() const { return m_count; }
  RK_UINT32 GetTextLength() const { return m_textLength; }

 private:
  RK_UINT32 m_count;
  RK_UINT32 m_textLength;
};

/// Second pass: fills a block sized by the first pass, keeping the entries
/// sorted by identifier and the texts in file order. -1028 for an identifier
/// that is missing or outside 1..16777215, -1029 for a duplicate.
class ZTRUNTIME_EXPORT CSetBuilder : public IRkMsgSetBuilder, public ISetBuilder {
 public:
  /// `end` points at the set's end-of-entries field, `blockEnd` one past
  /// the block (nothing is ever written there or beyond).
  CSetBuilder(RkMsgSetEntry* begin, RkMsgSetEntry** end, char* texts, char* blockEnd);
  int Process(int kind, std::string const& value) override;

 private:
  RkMsgSetEntry* m_begin;
  RkMsgSetEntry** m_end;
  char* m_texts;
  char* m_write;
  char* m_blockEnd;
  RK_UINT32 m_id;
  std::string m_text;
};

/// A catalogue held in one allocated block: sorted 8-byte entries followed by
/// the NUL-terminated texts. Loads return 1 or a negative code: -5 no memory,
/// -6 a failure without a framework code (such as text that is not XML), -7
/// empty path, -9 null path, -26 wrong document shape, -1025 file not
/// opened, -1026 size unreadable, -1027 short read, -1028 bad or missing
/// identifier, -1029 duplicate identifier. Every load empties the set first.
class ZTRUNTIME_EXPORT CRkMsgSet {
 public:
  CRkMsgSet();
  CRkMsgSet(const CRkMsgSet& other);
  CRkMsgSet& operator=(const CRkMsgSet& other);
  virtual ~CRkMsgSet();

  int FromFile(char const* path);
  int FromStr(char const* text);
  /// With `own` set the text was malloc'ed by the caller and is freed (and
  /// the pointer nulled) right after parsing, whatever the outcome.
  int FromStrAux(char*& text, int own);
  int FromXml(XMLDocument& document);
  /// Takes `messages` as the "messages" element without testing its name.
  int FromXml(XMLElement& messages);
  int FromXmlAux(XMLDocument& document);
  int FromXmlAux(XMLElement& messages);
  static int FromXmlMessages(XMLElement& messages, IRkMsgSetBuilder* builder);
  static int FromXmlMessage(XMLElement& message, IRkMsgSetBuilder* builder);

  /// Copies the text of the low 24 bits of `number` into `out`: 1 found,
  /// 0 not found or empty set.
  int Get(unsigned int number, std::string& out) const;
  /// The text of the low 24 bits of `number`, or null.
  const char* Lookup(unsigned int number) const;
  /// Bytes of the block up to the last text's NUL; -1 without a block.
  int GetMemSize() const;
  RK_UINT32 GetCount() const;
  void Clear();

 protected:
  /// Result of a load that runs out of memory.
  virtual int NoMemoryResult() const { return ZT_RESULT::kAllocFailed; }

  RkMsgSetEntry* m_begin;
  RkMsgSetEntry* m_end;
  char* m_texts;
};

#endif
