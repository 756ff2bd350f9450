// XString.cpp: allocation, release and filling of the C-style text and attribute records.
#include "ApiCommon/XString.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace VarnoAPI {

bool xmalloc(xstring* text) {
  if (!text || text->length < 0) return false;
  text->data = static_cast<char*>(std::calloc(static_cast<size_t>(text->length) + 1, 1));
  return text->data != nullptr;
}

bool xmalloc(AttributeValuePair* pair) {
  if (!pair) return false;
  const bool name = xmalloc(&pair->name);
  const bool value = xmalloc(&pair->value);
  return name && value;
}

bool xmalloc(AttributeValueInfo* info) {
  if (!info) return false;
  info->pairs = nullptr;
  if (info->count == 0) return true;
  info->pairs = static_cast<AttributeValuePair*>(std::calloc(info->count, sizeof(AttributeValuePair)));
  if (!info->pairs) return false;
  for (unsigned i = 0; i < info->count; ++i) {
    if (!xmalloc(&info->pairs[i])) {
      for (unsigned j = 0; j <= i; ++j) xfree(&info->pairs[j]);
      xfree(info);
      return false;
    }
  }
  return true;
}

bool xmalloc(AttributeValueInfoList* list) {
  if (!list) return false;
  list->infos = nullptr;
  if (list->count == 0) return true;
  // calloc leaves every info with count 0 and no pairs.
  list->infos = static_cast<AttributeValueInfo*>(std::calloc(list->count, sizeof(AttributeValueInfo)));
  return list->infos != nullptr;
}

void xfree(xstring* text) {
  if (!text) return;
  std::free(text->data);
  text->data = nullptr;
  text->length = 0;
}

void xfree(AttributeValuePair* pair) {
  if (!pair) return;
  xfree(&pair->name);
  xfree(&pair->value);
}

void xfree(AttributeValueInfo* info) {
  if (!info) return;
  std::free(info->pairs);
  info->pairs = nullptr;
  info->count = 0;
}

void xfree(AttributeValueInfoList* list) {
  if (!list || list->count == 0) return;
  for (unsigned i = 0; list->infos && i < list->count; ++i) {
    if (list->infos[i].count != 0) xfree(&list->infos[i]);
  }
  std::free(list->infos);
  list->infos = nullptr;
  list->count = 0;
}

bool BufferToXString(const void* buffer, unsigned int length, xstring* text) {
  // The record's length is signed: longer texts cannot be described.
  if (!text || length > INT_MAX || (!buffer && length > 0)) return false;
  text->length = static_cast<int>(length);
  if (!xmalloc(text)) return false;
  if (length > 0) std::memcpy(text->data, buffer, length);
  return true;
}

bool BufferToXString(const std::string* source, xstring* text) {
  if (!source) return false;
  if (source->size() > INT_MAX) return false;
  return BufferToXString(source->data(), static_cast<unsigned>(source->size()), text);
}

bool BufferToXString(const void* name, unsigned int nameLength, const void* value, unsigned int valueLength,
                     AttributeValuePair* pair) {
  if (!pair) return false;
  const bool nameFilled = BufferToXString(name, nameLength, &pair->name);
  const bool valueFilled = BufferToXString(value, valueLength, &pair->value);
  return nameFilled && valueFilled;
}

bool BufferToXString(const std::string* name, const std::string* value, AttributeValuePair* pair) {
  if (!pair) return false;
  const bool nameFilled = BufferToXString(name, &pair->name);
  const bool valueFilled = BufferToXString(value, &pair->value);
  return nameFilled && valueFilled;
}

bool BufferToXString(const void* name, unsigned int nameLength, const void* value, unsigned int valueLength,
                     unsigned int index, AttributeValueInfo* info) {
  if (!info || !info->pairs || index >= info->count) return false;
  xfree(&info->pairs[index]);
  return BufferToXString(name, nameLength, value, valueLength, &info->pairs[index]);
}

bool BufferToXString(const std::string* name, const std::string* value, unsigned int index,
                     AttributeValueInfo* info) {
  if (!info || !info->pairs || index >= info->count) return false;
  xfree(&info->pairs[index]);
  return BufferToXString(name, value, &info->pairs[index]);
}

}  // namespace VarnoAPI
