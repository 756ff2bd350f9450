# ZtMedia.cmake: helpers for media plug-ins and media hosts.
#
# Plug-ins are modules "<Name>.so" in the build tree's plug-ins directory
# <build>/Plugins, the directory the SDK loader scans by default (it takes
# only files ending in ".so" after the last "."). cmake --install puts them in
# <prefix>/Plugins beside lib/; there they find the libraries through the run
# path $ORIGIN/../lib, as they do from the build tree through <build>/lib.

set(ZT_MEDIA_PLUGIN_DIR ${CMAKE_BINARY_DIR}/Plugins)

# The media plug-in set: what every media plug-in links.
set(ZT_MEDIA_PLUGIN_SET libRkFoundation libRkCore Zt::ACE)
# The framework libraries join the set once they are built.
set(ZT_MEDIA_FRAMEWORK_LIBS libMediaFlow libMediaFlowSdk)

set(ZT_MEDIA_PLUGIN_KINDS source transform renderer sink exporter)

# The version script of the media libraries built on ACE: the tree's library map, with
# ACE's inline code kept local too. ACE marks its classes with default visibility, so
# the out-of-line copies of their inline members (a mutex's acquire and release) would
# otherwise be exported by every library that calls them; the type data of their
# nested classes (an event handler's reference-counting policy) likewise, and the free operators
# on its time values, which it declares exported and a compiler may keep out of line (clang
# under the sanitizers).
set(ZT_MEDIA_LIBRARY_MAP ${CMAKE_BINARY_DIR}/MediaLibrary.map)
file(READ ${ZT_LIBRARY_MAP} _zt_media_map)
string(REPLACE "};" "    _ZN?ACE_*; _ZN??ACE_*; _ZNK?ACE_*; _ZNK??ACE_*; _ZN3ACE*;
    _ZTV?ACE_*; _ZTV??ACE_*; _ZTI?ACE_*; _ZTI??ACE_*; _ZTS?ACE_*; _ZTS??ACE_*;
    _ZTVN?ACE_*; _ZTVN??ACE_*; _ZTIN?ACE_*; _ZTIN??ACE_*; _ZTSN?ACE_*; _ZTSN??ACE_*;
    _Z??RK14ACE_Time_Value*;
};" _zt_media_map "${_zt_media_map}")
file(CONFIGURE OUTPUT ${ZT_MEDIA_LIBRARY_MAP} CONTENT "${_zt_media_map}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZT_LIBRARY_MAP})

# The framework libraries may be defined after a plug-in or host that needs
# them (the fixtures live beside the base libraries): plug-ins link them and
# hosts are built after them once the whole tree has been read.
function(_zt_media_after_framework name how)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _zt_media_framework_now [[${name}]] ${how})")
endfunction()

function(_zt_media_framework_now name how)
  foreach(lib ${ZT_MEDIA_FRAMEWORK_LIBS})
    if(TARGET ${lib} AND how STREQUAL "LINK")
      target_link_libraries(${name} PRIVATE ${lib})
    elseif(TARGET ${lib})
      add_dependencies(${name} ${lib})
    endif()
  endforeach()
endfunction()

# zt_add_media_plugin(<Name> KIND source|transform|renderer|sink|exporter
#                     SOURCES ... [LINK ...] [FIXTURE <dir>])
# FIXTURE writes a test plug-in into <dir> instead of the plug-ins directory,
# so that no test plug-in is ever found by a scan of <build>/Plugins; it is
# never installed.
function(zt_add_media_plugin name)
  cmake_parse_arguments(A "" "KIND;FIXTURE" "SOURCES;LINK" ${ARGN})
  if(NOT A_KIND IN_LIST ZT_MEDIA_PLUGIN_KINDS)
    message(FATAL_ERROR "zt_add_media_plugin(${name}): KIND must be one of ${ZT_MEDIA_PLUGIN_KINDS}")
  endif()
  set(exports ${CMAKE_SOURCE_DIR}/cmake/MediaPluginExports.map)
  # Every plug-in shares the packaging template of MPF/Plugin/Common (entries and Plugin shapes).
  zt_add_target(${name} MODULE NO_INSTALL SOURCES ${A_SOURCES} LINK ${ZT_MEDIA_PLUGIN_SET} ${A_LINK}
                INCLUDES ${CMAKE_SOURCE_DIR}/MPF/Plugin/Common/Include
                VERSION_SCRIPT ${exports})
  _zt_media_after_framework(${name} LINK)
  if(A_FIXTURE)
    set(dir ${A_FIXTURE})
  else()
    set(dir ${ZT_MEDIA_PLUGIN_DIR})
  endif()
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".so" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${dir}
    ZT_MEDIA_PLUGIN_KIND ${A_KIND})
  set_property(GLOBAL APPEND PROPERTY ZT_MEDIA_PLUGINS ${name})
  if(NOT A_FIXTURE)
    install(TARGETS ${name} LIBRARY DESTINATION Plugins)
  endif()
endfunction()

# zt_add_media_host(<Name> SOURCES ... [LINK ...] [INCLUDES ...] [PLUGINS ...]
#                   [TEST] [LABELS label] [TIMEOUT s] [ENVIRONMENT NAME=value...])
# A program that opens libMediaFlow.so by its bare name at run time, through
# the run path as the real hosts do, and never links it. It is built after the
# framework library and the named plug-ins, so it never runs against a stale
# build. Test and benchmark hosts get the build tree's plug-ins directory as
# ZT_MEDIA_PLUGIN_DIR: they load plug-ins from the build tree only. With TEST
# the host is a GoogleTest executable registered like zt_add_test.
function(zt_add_media_host name)
  cmake_parse_arguments(A "TEST" "LABELS;TIMEOUT" "SOURCES;LINK;INCLUDES;PLUGINS;ENVIRONMENT" ${ARGN})
  set(depends ${A_PLUGINS})
  if(A_TEST)
    if(NOT ZT_BUILD_TESTS)
      return()
    endif()
    set(extra)
    if(A_LABELS)
      list(APPEND extra LABELS ${A_LABELS})
    endif()
    if(A_TIMEOUT)
      list(APPEND extra TIMEOUT ${A_TIMEOUT})
    endif()
    if(depends)
      list(APPEND extra DEPENDS ${depends})
    endif()
    if(A_ENVIRONMENT)
      list(APPEND extra ENVIRONMENT ${A_ENVIRONMENT})
    endif()
    zt_add_test(${name} SOURCES ${A_SOURCES} LINK ${A_LINK} ${CMAKE_DL_LIBS}
                INCLUDES ${A_INCLUDES} ${extra})
  else()
    zt_add_target(${name} EXECUTABLE SOURCES ${A_SOURCES} LINK ${A_LINK} ${CMAKE_DL_LIBS}
                  INCLUDES ${A_INCLUDES})
    if(depends)
      add_dependencies(${name} ${depends})
    endif()
  endif()
  _zt_media_after_framework(${name} DEPEND)
  target_compile_definitions(${name} PRIVATE ZT_MEDIA_FRAMEWORK_LIBRARY="libMediaFlow.so")
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${CMAKE_SOURCE_DIR}/bench/" in_bench)
  if(A_TEST OR in_bench EQUAL 0)
    target_compile_definitions(${name} PRIVATE ZT_MEDIA_PLUGIN_DIR="${ZT_MEDIA_PLUGIN_DIR}")
  endif()
endfunction()

# zt_add_media_export_check(): one test over every plug-in built by
# zt_add_media_plugin, fixtures included: each must define exactly the two
# entry points in its dynamic symbol table. Called once, after every media
# folder has been added.
function(zt_add_media_export_check)
  get_property(plugins GLOBAL PROPERTY ZT_MEDIA_PLUGINS)
  if(NOT ZT_BUILD_TESTS OR NOT plugins)
    return()
  endif()
  set(files)
  foreach(p ${plugins})
    list(APPEND files $<TARGET_FILE:${p}>)
  endforeach()
  add_test(NAME MediaPluginExports
    COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/check-plugin-exports.sh ${files})
  set_tests_properties(MediaPluginExports PROPERTIES LABELS MPF TIMEOUT 60)
endfunction()
