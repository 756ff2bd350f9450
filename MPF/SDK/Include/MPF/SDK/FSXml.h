// FSXml.h: a small reader of the XML-like template files the system ships, and the stl_ string functions.
#ifndef MPF_SDK_FSXML_H
#define MPF_SDK_FSXML_H

#include "MediaFlowSdkExport.h"

#include <cstddef>
#include <list>
#include <string>

/// One element: its raw item as the tokenizer cut it (from its '<' up to the next item,
/// attributes and following character data included), its parent and its children.
/// Copies share the children. Nodes belong to the FSXml that built them.
class MEDIAFLOWSDK_EXPORT FSXmlNode {
 public:
  FSXmlNode();
  FSXmlNode(const std::string& text, FSXmlNode* parent);
  FSXmlNode(const FSXmlNode& other);
  FSXmlNode& operator=(const FSXmlNode& other);
  ~FSXmlNode();
  void Copy(const FSXmlNode& other);

  FSXmlNode* GetParent() const;
  std::list<FSXmlNode*> GetChildren() const;
  /// The item after its leading '<' and blanks, up to the next blank or '>' (a tab does
  /// not end it).
  std::string GetTagName() const;
  /// The second piece of the item split at '>', or empty.
  std::string GetData() const;
  /// The double-quoted value after the first `name=` that has a blank, a comma or a
  /// double quote before it; empty when there is none or a quote is missing.
  std::string GetMetaData(std::string name) const;

 private:
  friend class FSXml;

  std::string m_text;
  FSXmlNode* m_parent = nullptr;
  std::list<FSXmlNode*> m_children;
};

/// A tag scanner, not an XML parser: no entities, CDATA, self-closing tags or single
/// quotes; "<!" skips to "-->"; any closing tag closes the innermost open element.
/// Files are untrusted input: a document is limited to kMaxDocumentSize bytes, and the
/// tree is built and searched without recursion, so deep nesting cannot exhaust a
/// thread's stack. Nothing here throws on content: a missing match is an empty string
/// or list.
class MEDIAFLOWSDK_EXPORT FSXml {
 public:
  /// The largest document that OpenAndSetDocument builds up.
  static constexpr std::size_t kMaxDocumentSize = 4 * 1024 * 1024;

  FSXml();
  /// Deletes every node Parse built.
  virtual ~FSXml();

  /// Appends the file's content to the document; -1, document unchanged, when the file
  /// cannot be read or the document would grow beyond kMaxDocumentSize; else 0.
  int OpenAndSetDocument(std::string path);
  /// Cuts the document into items and builds the tree; the root, or null when there is
  /// no item or the first one closes. Elements still open at the end of the items end there.
  FSXmlNode* Parse();
  /// Every node at or below `from` whose tag name is `tag`, in document order (a node
  /// before its children); empty for an empty tag or a null node.
  std::list<FSXmlNode*> SearchForAll(std::string tag, FSXmlNode* from);

 private:
  FSXml(const FSXml&) = delete;
  FSXml& operator=(const FSXml&) = delete;

  void Tokenize();
  FSXmlNode* NewNode(const std::string& text, FSXmlNode* parent);

  std::string m_document;
  std::list<std::string> m_tags;
  std::list<std::string>::iterator m_cursor;
  std::list<FSXmlNode*> m_nodes;
  std::list<FSXmlNode*> m_results;
};

/// sscanf "%lf"; 0.0 when nothing is read.
MEDIAFLOWSDK_EXPORT double stl_str_to_double(std::string text);
/// Base 10 or 16 ("%lu" or "%lx" of the 32-bit C library: a negative text wraps, a
/// number beyond 32 bits saturates); any other base, or no number, gives 0.
MEDIAFLOWSDK_EXPORT unsigned long stl_str_to_uint(std::string text, int base);
/// Base 10 or 16 ("%ld" or "%lx" of the 32-bit C library: saturates at the 32-bit
/// limits; hexadecimal reads as a 32-bit pattern); any other base, or no number, gives 0.
MEDIAFLOWSDK_EXPORT long stl_str_to_int(std::string text, int base);
/// The text printf would produce; empty for a null format.
MEDIAFLOWSDK_EXPORT std::string stl_str_format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
/// "%lf": six decimals.
MEDIAFLOWSDK_EXPORT std::string stl_str_from_double(double value);
/// Base 10 ("%lu") or 16 ("%lx") of the 32-bit value; empty for any other base.
MEDIAFLOWSDK_EXPORT std::string stl_str_from_uint(unsigned long value, int base);
/// Base 10 ("%ld") or 16 ("%lx") of the 32-bit value; empty for any other base.
MEDIAFLOWSDK_EXPORT std::string stl_str_from_int(long value, int base);
/// `len` characters from `pos`, both clipped to the text, ending early at a NUL.
MEDIAFLOWSDK_EXPORT std::string stl_sub_string(std::string text, int pos, int len);
/// Appends the pieces of `text` between `delim`s to `out`: a trailing delimiter adds no
/// empty piece, a leading or doubled one does. Returns 0.
MEDIAFLOWSDK_EXPORT int stl_str_split(std::string text, char delim, std::list<std::string>& out);

#endif
