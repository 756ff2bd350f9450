// XString.h: the C-style text and attribute records handed across the SDK's public interfaces.
#ifndef APICOMMON_XSTRING_H
#define APICOMMON_XSTRING_H

#include "ApiCommonExport.h"

#include <string>

namespace VarnoAPI {

/// A text from the C heap: data is followed by one NUL byte when filled here.
struct xstring {
  char* data;
  int length;  // bytes without the NUL
};

struct AttributeValuePair {
  xstring name;
  xstring value;
};

struct AttributeValueInfo {
  AttributeValuePair* pairs;
  unsigned int count;
};

struct AttributeValueInfoList {
  AttributeValueInfo* infos;
  unsigned int count;
};

// The records' buffers are allocated here and released only by xfree. Every
// function returns false instead of throwing: for a null record, a length
// that cannot be stored, an index outside the info, or no memory.

/// length + 1 zero bytes as data.
APICOMMON_EXPORT bool xmalloc(xstring* text);
/// Both texts, each by its preset length.
APICOMMON_EXPORT bool xmalloc(AttributeValuePair* pair);
/// count pairs of two empty texts each; on failure nothing is left allocated.
APICOMMON_EXPORT bool xmalloc(AttributeValueInfo* info);
/// count infos, each with count 0.
APICOMMON_EXPORT bool xmalloc(AttributeValueInfoList* list);

APICOMMON_EXPORT void xfree(xstring* text);
APICOMMON_EXPORT void xfree(AttributeValuePair* pair);
/// Frees the pair array only: the callers free the pairs' texts themselves.
APICOMMON_EXPORT void xfree(AttributeValueInfo* info);
/// Frees every info whose count is not 0, then the info array.
APICOMMON_EXPORT void xfree(AttributeValueInfoList* list);

/// Sets the length, allocates length + 1 bytes, copies and terminates. The
/// text's previous buffer is not freed.
APICOMMON_EXPORT bool BufferToXString(const void* buffer, unsigned int length, xstring* text);
APICOMMON_EXPORT bool BufferToXString(const std::string* source, xstring* text);
/// Fills the name, then the value; true when both were filled.
APICOMMON_EXPORT bool BufferToXString(const void* name, unsigned int nameLength, const void* value,
                                      unsigned int valueLength, AttributeValuePair* pair);
APICOMMON_EXPORT bool BufferToXString(const std::string* name, const std::string* value,
                                      AttributeValuePair* pair);
/// Frees the texts of pair number index, then fills that pair; false when
/// index is not below the info's count.
APICOMMON_EXPORT bool BufferToXString(const void* name, unsigned int nameLength, const void* value,
                                      unsigned int valueLength, unsigned int index, AttributeValueInfo* info);
APICOMMON_EXPORT bool BufferToXString(const std::string* name, const std::string* value, unsigned int index,
                                      AttributeValueInfo* info);

}  // namespace VarnoAPI

#endif
