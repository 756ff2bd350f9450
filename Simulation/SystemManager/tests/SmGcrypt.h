// SmGcrypt.h: libgcrypt made ready once for the system manager's store tests, as the program makes it
// ready at its start: the password hashes and the key checks refuse to run without it.
#ifndef ZT_SYSTEMMANAGER_TESTS_SMGCRYPT_H
#define ZT_SYSTEMMANAGER_TESTS_SMGCRYPT_H

#include <gcrypt.h>

namespace smtest {

inline void ReadyGcrypt() {
  if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P) == 0) {
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  }
}

}  // namespace smtest

#endif
