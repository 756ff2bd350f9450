# ZtDependencies.cmake: the system libraries the deliverables link, found once.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
if(ZT_BUILD_TESTS)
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
