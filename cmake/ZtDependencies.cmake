# ZtDependencies.cmake: the system libraries the deliverables link, found once.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
# The tests' support libraries, which the benchmarks link too, are built on GoogleTest.
if(ZT_BUILD_TESTS OR ZT_BUILD_BENCH)
  find_package(GTest REQUIRED)
endif()

# Only ixml is taken from pupnp; its runtime's type names collide with ours.
find_path(IXML_INCLUDE_DIR ixml.h PATH_SUFFIXES upnp REQUIRED)
find_library(IXML_LIBRARY ixml REQUIRED)
add_library(Zt::ixml UNKNOWN IMPORTED)
set_target_properties(Zt::ixml PROPERTIES
  IMPORTED_LOCATION ${IXML_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${IXML_INCLUDE_DIR})

pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)

# Archive extraction of the framework runtime: libtar over zlib's gzip reader.
find_package(ZLIB REQUIRED)
find_path(LIBTAR_INCLUDE_DIR libtar.h REQUIRED)
find_library(LIBTAR_LIBRARY tar REQUIRED)
add_library(Zt::tar UNKNOWN IMPORTED)
set_target_properties(Zt::tar PROPERTIES
  IMPORTED_LOCATION ${LIBTAR_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${LIBTAR_INCLUDE_DIR})

# HTTP and HTTPU parsing of the UPnP SDK layer (Debian's libhttp-parser).
find_path(HTTP_PARSER_INCLUDE_DIR http_parser.h REQUIRED)
find_library(HTTP_PARSER_LIBRARY http_parser REQUIRED)
add_library(Zt::HttpParser UNKNOWN IMPORTED)
set_target_properties(Zt::HttpParser PROPERTIES
  IMPORTED_LOCATION ${HTTP_PARSER_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${HTTP_PARSER_INCLUDE_DIR})

# RSA key material and S-expressions of the exported key types (libgcrypt).
pkg_check_modules(GCRYPT REQUIRED IMPORTED_TARGET libgcrypt)
# The signing key's root: Nettle's public-key half (hogweed) on GMP; its
# rsa_compute_root is side-channel silent from 3.5 on.
pkg_check_modules(HOGWEED REQUIRED IMPORTED_TARGET hogweed>=3.5 gmp)

# ACE: threads, locks, timers and library loading of the media side.
pkg_check_modules(ACE REQUIRED IMPORTED_TARGET ACE)
add_library(Zt::ACE ALIAS PkgConfig::ACE)
