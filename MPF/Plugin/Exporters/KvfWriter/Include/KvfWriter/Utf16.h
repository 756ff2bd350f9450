// Utf16.h: the UTF-16 form of the export file's names, made from UTF-8 without any locale.
#ifndef KVFWRITER_UTF16_H
#define KVFWRITER_UTF16_H

#include "KvfWriterExport.h"

#include <string>
#include <vector>

/// The UTF-16 code units of a UTF-8 text, ended by a 0 unit: code points
/// above U+FFFF become surrogate pairs, and each malformed sequence (a stray
/// continuation byte, a cut sequence, an overlong form, a surrogate or a
/// value above U+10FFFF) one U+FFFD. A text with a 0 byte ends there.
KVFWRITER_EXPORT std::vector<unsigned short> KvfUtf8ToUtf16(const std::string& text);

#endif
