// LoweredLess.h: the order of list rows by their lower-cased texts, without lower-casing copies.
#ifndef ZT_GUIENGINE_LOWEREDLESS_H
#define ZT_GUIENGINE_LOWEREDLESS_H

#include <QString>
#include <QStringView>

#include <algorithm>

namespace zt_lowered_less_detail {
// Latin-1's capitals lower one for one to Latin-1 (the multiplication sign is no letter); every
// other Latin-1 character lowers to itself.
constexpr char16_t Latin1Lower(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? static_cast<char16_t>(c + 0x20)
                                                                           : c;
}
}  // namespace zt_lowered_less_detail

/// Whether `a` sorts before `b` as `a.toLower() < b.toLower()` (by UTF-16 code units). A sort
/// compares each row's text many times: texts of Latin-1 characters are compared in place; a text
/// with any other character is lowered as Qt lowers it.
inline bool LoweredLess(QStringView a, QStringView b) {
  using zt_lowered_less_detail::Latin1Lower;
  const qsizetype common = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < common; ++i) {
    const char16_t x = a[i].unicode();
    const char16_t y = b[i].unicode();
    if (x >= 0x100 || y >= 0x100) return a.toString().toLower() < b.toString().toLower();
    if (Latin1Lower(x) != Latin1Lower(y)) return Latin1Lower(x) < Latin1Lower(y);
  }
  // Equal so far: each character lowers to one or more, so the longer text's rest sorts it after.
  return a.size() < b.size();
}

#endif
