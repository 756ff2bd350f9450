// CommaLocale.h: switches the test process to de_DE.UTF-8 (a comma as decimal point) for one scope.
#ifndef TOOLKIT_TESTS_COMMALOCALE_H
#define TOOLKIT_TESTS_COMMALOCALE_H

#include <clocale>
#include <string>

/// The process locale is de_DE.UTF-8 while this lives, when that locale is
/// generated (Active()); the previous one comes back at the end. The tests
/// run single-threaded, so changing the process locale is safe here.
class CommaLocale {
 public:
  // NOLINTNEXTLINE(concurrency-mt-unsafe): single-threaded test
  CommaLocale() : m_old(std::setlocale(LC_ALL, nullptr)) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): single-threaded test
    m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~CommaLocale() {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): single-threaded test
    std::setlocale(LC_ALL, m_old.c_str());
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;
  bool Active() const { return m_active; }

 private:
  std::string m_old;
  bool m_active = false;
};

#endif
