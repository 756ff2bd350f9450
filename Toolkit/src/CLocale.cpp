// CLocale.cpp: the C locale scope of the number and date conversions.
#include "CLocale.h"

namespace toolkit {

namespace {
locale_t CLocale() {
  // Made once and kept for the process: uselocale needs it alive while in use.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}
}  // namespace

CLocaleScope::CLocaleScope() : m_previous(static_cast<locale_t>(nullptr)) {
  if (CLocale() != static_cast<locale_t>(nullptr)) m_previous = uselocale(CLocale());
}

CLocaleScope::~CLocaleScope() {
  if (m_previous != static_cast<locale_t>(nullptr)) uselocale(m_previous);
}

}  // namespace toolkit
