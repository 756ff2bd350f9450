# RoadInstall.cmake: what `cmake --install <build> --prefix <prefix>` does, with the list of the files
# it installed written to a file of the caller's: the build tree's install_manifest.txt is rewritten
# by every install from that tree, and another test may be installing at the same time.
#   cmake -DZT_BUILD_DIR=<build> -DCMAKE_INSTALL_PREFIX=<prefix> -DZT_MANIFEST=<file> -P RoadInstall.cmake
include("${ZT_BUILD_DIR}/cmake_install.cmake")
list(JOIN CMAKE_INSTALL_MANIFEST_FILES "\n" text)
file(WRITE "${ZT_MANIFEST}" "${text}\n")
