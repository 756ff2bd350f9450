// CLocale.h: runs number and date conversions in the C locale for the scope of one call.
#ifndef TOOLKIT_CLOCALE_H
#define TOOLKIT_CLOCALE_H

#include <locale.h>

namespace toolkit {

/// Switches the calling thread to the C locale until the scope ends, so that
/// texts written under a comma locale still read "0.5" and read back the same.
class CLocaleScope {
 public:
  CLocaleScope();
  ~CLocaleScope();
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t m_previous;
};

}  // namespace toolkit

#endif
