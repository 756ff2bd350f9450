# ZtGui.cmake: the GUI side's Qt set and its plug-ins.
#
# GUI plug-ins are modules "lib<Folder>.so" in <build>/lib that the GUI
# engine's factory opens by bare name (found through the run path), and only
# when its catalogue "Private/GuiCatalogue.xml" names them. The catalogue is
# written by zt_write_gui_catalogues() from what zt_add_gui_plugin recorded.

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Xml GLOBAL)

# What every GUI library and plug-in links and compiles with: no implicit
# conversion between 8-bit text and QString, so every such conversion names
# its encoding.
set(ZT_GUI_LINK_SET Qt6::Widgets Qt6::Gui Qt6::Core Qt6::Xml)
set(ZT_GUI_DEFINES QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)

set(ZT_GUI_PLUGIN_MAP ${CMAKE_CURRENT_LIST_DIR}/GuiPluginExports.map)
# Under the type check a caller of a plug-in's own class (a test, another plug-in) names that class's
# type information, so there the plug-ins may export it too (zt_link_type_information makes a linked
# plug-in's classes visible; their members stay hidden). The standard library's stays local, as in
# every library. The exports test accepts these names in these builds only.
set(ZT_GUI_PLUGIN_TYPE_INFORMATION "")
if(ZT_SANITIZE OR ZT_FUZZ)
  set(ZT_GUI_PLUGIN_TYPE_INFORMATION "_ZTI[0-9]*; _ZTS[0-9]*; _ZTIN[0-9]*; _ZTSN[0-9]*;")
  set(ZT_GUI_PLUGIN_MAP ${CMAKE_BINARY_DIR}/GuiPluginExports.map)
  file(READ ${CMAKE_CURRENT_LIST_DIR}/GuiPluginExports.map _zt_gui_map)
  string(REPLACE "    NewInstance;" "    NewInstance; ${ZT_GUI_PLUGIN_TYPE_INFORMATION}" _zt_gui_map "${_zt_gui_map}")
  file(CONFIGURE OUTPUT ${ZT_GUI_PLUGIN_MAP} CONTENT "${_zt_gui_map}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/GuiPluginExports.map)
endif()

# The fixture device directory of the GUI tests: its catalogue names the
# installed plug-ins and the fixture ones (FIXTURE ${ZT_GUI_DEVICE_DIR}).
set(ZT_GUI_DEVICE_DIR ${CMAKE_BINARY_DIR}/GuiDevice)

# zt_add_gui_library(<libName> SOURCES ... [LINK ...] [PUBLIC_LINK ...] [INCLUDES ...]
#                    [PUBLIC_INCLUDES ...] [INTERNALS name] ...)
# A shared library of the GUI side: the GUI set, moc run on its sources.
function(zt_add_gui_library name)
  cmake_parse_arguments(A "" "" "PUBLIC_LINK;PUBLIC_DEFINES" ${ARGN})
  zt_add_target(${name} SHARED ${A_UNPARSED_ARGUMENTS}
    PUBLIC_LINK ${ZT_GUI_LINK_SET} ${A_PUBLIC_LINK}
    PUBLIC_DEFINES ${ZT_GUI_DEFINES} ${A_PUBLIC_DEFINES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# zt_add_gui_plugin(<Library> NAME <plug-in name> TYPE <type> SOURCES ...
#                   [LINK ...] [INCLUDES ...] [LINKABLE] [FIXTURE <dir>])
# A GUI plug-in "<Library>.so" in <build>/lib, linked with the GUI set and
# libGuiEngine. It exports only its entry "NewInstance"; LINKABLE makes it a
# shared library that other deliverables also link, with its export header
# <Library without lib>Export.h; INTERNALS (with LINKABLE) also makes its
# sources an OBJECT library of that name for its tests (zt_add_target). The
# row (name, type, library) goes to the
# installed catalogue; with FIXTURE to the fixture catalogue of the test
# device directory <dir> only, and the plug-in is never installed.
function(zt_add_gui_plugin lib)
  cmake_parse_arguments(A "LINKABLE;HOST_SYMBOLS" "NAME;TYPE;FIXTURE;INTERNALS" "SOURCES;LINK;INCLUDES;DEFINES"
                        ${ARGN})
  # An empty TYPE ("TYPE \"\"") is a plug-in without a type.
  if(NOT DEFINED A_TYPE AND "TYPE" IN_LIST A_KEYWORDS_MISSING_VALUES)
    set(A_TYPE "")
  elseif(NOT A_TYPE)
    set(A_TYPE_MISSING TRUE)
  endif()
  if(A_UNPARSED_ARGUMENTS OR NOT A_NAME OR A_TYPE_MISSING)
    message(FATAL_ERROR "zt_add_gui_plugin(${lib}): NAME and TYPE are needed (${A_UNPARSED_ARGUMENTS})")
  endif()
  if(A_INTERNALS AND NOT A_LINKABLE)
    message(FATAL_ERROR "zt_add_gui_plugin(${lib}): INTERNALS is for LINKABLE plug-ins")
  endif()
  if(A_FIXTURE AND NOT (ZT_BUILD_TESTS OR ZT_BUILD_BENCH))
    return()
  endif()
  set(extra)
  if(A_FIXTURE)
    list(APPEND extra NO_INSTALL)
  endif()
  if(A_INTERNALS)
    list(APPEND extra INTERNALS ${A_INTERNALS})
  endif()
  if(A_HOST_SYMBOLS)
    list(APPEND extra HOST_SYMBOLS)
  endif()
  set(common SOURCES ${A_SOURCES} LINK libGuiEngine libZtQtCompat libZtRuntime ${ZT_GUI_LINK_SET} ${A_LINK}
             INCLUDES ${A_INCLUDES} DEFINES ${ZT_GUI_DEFINES} ${A_DEFINES} ENTRIES NewInstance ${extra})
  if(A_LINKABLE)
    # Its own folder holds the headers its linkers include: its public headers.
    zt_add_target(${lib} SHARED ${common} PUBLIC_INCLUDES ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_NAME ${lib}
                  SUFFIX ".so")
  else()
    zt_add_target(${lib} MODULE ${common} OUTPUT_NAME ${lib} SUFFIX ".so"
                  VERSION_SCRIPT ${ZT_GUI_PLUGIN_MAP})
    set_property(GLOBAL APPEND PROPERTY ZT_GUI_MODULES ${lib})
  endif()
  set_target_properties(${lib} ${A_INTERNALS} PROPERTIES AUTOMOC ON AUTOUIC ON)
  if(A_FIXTURE)
    set_property(GLOBAL APPEND PROPERTY ZT_GUI_FIXTURE_DIRS ${A_FIXTURE})
    set_property(GLOBAL APPEND PROPERTY ZT_GUI_FIXTURE_ROWS "${A_FIXTURE}|${A_NAME}|${A_TYPE}|${lib}")
  else()
    set_property(GLOBAL APPEND PROPERTY ZT_GUI_ROWS "${A_NAME}|${A_TYPE}|${lib}")
  endif()
endfunction()

# Catalogue text of rows "name|type|library".
function(_zt_gui_catalogue_text out)
  set(text "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n")
  foreach(row ${ARGN})
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 name)
    list(GET fields 1 type)
    list(GET fields 2 lib)
    string(APPEND text "  <Plugin name=\"${name}\" type=\"${type}\" library=\"$<TARGET_FILE_NAME:${lib}>\"/>\n")
  endforeach()
  string(APPEND text "</GuiCatalogue>\n")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# zt_write_gui_catalogues(): after every GUI folder. Writes
# <build>/Private/GuiCatalogue.xml (installed with the device directory) and,
# per fixture directory, <dir>/Private/GuiCatalogue.xml with the installed rows
# and that directory's fixture rows. A test of the plug-ins' exports checks
# that every GUI module exports only NewInstance (and, under the type check,
# its classes' type information).
function(zt_write_gui_catalogues)
  get_property(rows GLOBAL PROPERTY ZT_GUI_ROWS)
  _zt_gui_catalogue_text(text ${rows})
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/Private/GuiCatalogue.xml CONTENT "${text}")
  install(FILES ${CMAKE_BINARY_DIR}/Private/GuiCatalogue.xml DESTINATION Private)

  # Benchmarks run on fixture directories too. A build without tests has no target for the
  # test-only plug-ins some rows name, so there a directory gets only the rows it can load.
  set(dirs)
  if(ZT_BUILD_TESTS OR ZT_BUILD_BENCH)
    get_property(dirs GLOBAL PROPERTY ZT_GUI_FIXTURE_DIRS)
  endif()
  get_property(fixture_rows GLOBAL PROPERTY ZT_GUI_FIXTURE_ROWS)
  if(dirs)
    list(REMOVE_DUPLICATES dirs)
  endif()
  foreach(dir ${dirs})
    set(own ${rows})
    foreach(row ${fixture_rows})
      string(FIND "${row}" "${dir}|" at)
      if(at EQUAL 0)
        string(LENGTH "${dir}|" skip)
        string(SUBSTRING "${row}" ${skip} -1 rest)
        if(NOT ZT_BUILD_TESTS)
          string(REGEX REPLACE ".*\\|" "" fixture_lib "${rest}")
          if(NOT TARGET ${fixture_lib})
            continue()
          endif()
        endif()
        # A fixture of a plug-in's name stands in for the installed plug-in in its directory.
        string(REGEX REPLACE "\\|.*" "" fixture_name "${rest}")
        list(FILTER own EXCLUDE REGEX "^${fixture_name}\\|")
        list(APPEND own "${rest}")
      endif()
    endforeach()
    _zt_gui_catalogue_text(text ${own})
    file(GENERATE OUTPUT ${dir}/Private/GuiCatalogue.xml CONTENT "${text}")
  endforeach()

  get_property(modules GLOBAL PROPERTY ZT_GUI_MODULES)
  if(ZT_BUILD_TESTS AND modules)
    set(files)
    foreach(m ${modules})
      list(APPEND files $<TARGET_FILE:${m}>)
    endforeach()
    set(type_information)
    if(ZT_GUI_PLUGIN_TYPE_INFORMATION)
      set(type_information --type-information)
    endif()
    add_test(NAME GuiPluginExports
      COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/check-plugin-exports.sh --entries NewInstance ${type_information} ${files})
    set_tests_properties(GuiPluginExports PROPERTIES LABELS GUI TIMEOUT 60)
    # The check that lets type information through here must still refuse it without the flag, and
    # refuse with it a library exporting members (the engine's functions).
    if(type_information AND TARGET libRelayConfigGuiAgent)
      add_test(NAME GuiPluginExportsRefuseTypeInformation
        COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/check-plugin-exports.sh --entries NewInstance
                $<TARGET_FILE:libRelayConfigGuiAgent>)
      add_test(NAME GuiPluginExportsRefuseMembers
        COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/check-plugin-exports.sh --entries NewInstance --type-information
                $<TARGET_FILE:libGuiEngine>)
      set_tests_properties(GuiPluginExportsRefuseTypeInformation GuiPluginExportsRefuseMembers
        PROPERTIES LABELS GUI TIMEOUT 60 WILL_FAIL TRUE)
    endif()
  endif()
endfunction()

# zt_add_gui_agent(<Library> NAME <plug-in name> LIFETIME process|client SOURCES ...
#                  [LINK ...] [INCLUDES ...] [DEFINES ...] [FIXTURE <dir>])
# A GUI agent: a GUI plug-in of type "Agent" linked with the agents' base libGuiAgentBase. Its
# Register.cpp declares the entry with ZT_GUI_PLUGIN_ENTRY of the class, which derives from
# ZtProcessWidePlugin (LIFETIME process: one instance) or ZtPerRequestPlugin (LIFETIME client: an
# instance per request); ZT_GUI_AGENT_PER_CLIENT (0 or 1) tells its sources which.
function(zt_add_gui_agent lib)
  cmake_parse_arguments(A "" "NAME;LIFETIME;FIXTURE" "SOURCES;LINK;INCLUDES;DEFINES" ${ARGN})
  if(A_UNPARSED_ARGUMENTS OR NOT A_NAME OR NOT A_LIFETIME MATCHES "^(process|client)$")
    message(FATAL_ERROR "zt_add_gui_agent(${lib}): NAME and LIFETIME process|client are needed (${A_UNPARSED_ARGUMENTS})")
  endif()
  set(per_client 0)
  if(A_LIFETIME STREQUAL "client")
    set(per_client 1)
  endif()
  set(fixture)
  if(A_FIXTURE)
    set(fixture FIXTURE ${A_FIXTURE})
  endif()
  zt_add_gui_plugin(${lib} NAME ${A_NAME} TYPE Agent SOURCES ${A_SOURCES}
    LINK libGuiAgentBase ${A_LINK} INCLUDES ${A_INCLUDES}
    DEFINES ZT_GUI_AGENT_PER_CLIENT=${per_client} ${A_DEFINES} ${fixture})
endfunction()

# zt_add_gui_test(<Name> [FACTORY] [EXPORTS] [MANUAL] SOURCES ... [LINK ...] [INCLUDES ...]
#                 [DEPENDS ...] [DEFINES ...] [WORKDIR dir] [LABELS l] [TIMEOUT s] [ENVIRONMENT ...]
#                 [TYPE_INFORMATION libraries...])
# A GUI test (zt_add_test) with the GUI test support linked, labelled GUI unless LABELS says
# otherwise, and run on Qt's offscreen platform with the display libraries' leak suppressions
# (ENVIRONMENT adds to these; a MANUAL test gets its environment from zt_add_display_tests).
# FACTORY is the kind that loads plug-ins through the engine's factory from a device directory
# (WORKDIR): the engine and the GUI set linked, the GUI's definitions, its symbols exported to the
# plug-ins and moc run. EXPORTS asks for the export alone. TYPE_INFORMATION names the plug-ins and
# libraries whose own classes the test's sources call through their headers while the loader opens
# them: under the type check the test links their type information (zt_link_type_information).
function(zt_add_gui_test name)
  cmake_parse_arguments(A "FACTORY;EXPORTS;MANUAL" "WORKDIR;LABELS;TIMEOUT"
                        "SOURCES;LINK;INCLUDES;DEPENDS;DEFINES;ENVIRONMENT;TYPE_INFORMATION" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zt_add_gui_test(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  set(link ${A_LINK} ZtTesting GuiTesting)
  set(defines ${A_DEFINES})
  if(A_FACTORY)
    set(link GuiTesting ZtTesting libGuiEngine ${A_LINK} ${ZT_GUI_LINK_SET} ${CMAKE_DL_LIBS})
    list(PREPEND defines ${ZT_GUI_DEFINES})
    set(A_EXPORTS TRUE)
  endif()
  if(NOT A_LABELS)
    set(A_LABELS GUI)
  endif()
  set(more)
  if(A_MANUAL)
    list(APPEND more MANUAL)
  else()
    list(APPEND more ENVIRONMENT QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=${ZT_XVFB_LSAN_SUPPRESSIONS}
         ${A_ENVIRONMENT})
  endif()
  if(A_WORKDIR)
    list(APPEND more WORKDIR ${A_WORKDIR})
  endif()
  if(A_TIMEOUT)
    list(APPEND more TIMEOUT ${A_TIMEOUT})
  endif()
  zt_add_test(${name} SOURCES ${A_SOURCES} INCLUDES ${A_INCLUDES} LINK ${link} DEPENDS ${A_DEPENDS}
    LABELS ${A_LABELS} ${more})
  if(NOT TARGET ${name})
    return()
  endif()
  if(defines)
    target_compile_definitions(${name} PRIVATE ${defines})
  endif()
  if(A_FACTORY)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  if(A_EXPORTS)
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  endif()
  zt_link_type_information(${name} ${A_TYPE_INFORMATION})
endfunction()

# zt_add_gui_fixture_plugins(<out-var> DIR <device dir> ROWS "lib|name|type|kind[|source]"...
#                            [SOURCE file] [LINK ...] [INCLUDES ...])
# The stand-in plug-ins of a GUI test's device directory, one a row: the fixture plug-in <lib>
# answering for <name> of <type>, built from the row's source (SOURCE where the row names none)
# with FAKE_KIND=<kind>, which tells the source which stand-in it is. Their names go to <out-var>.
function(zt_add_gui_fixture_plugins out)
  cmake_parse_arguments(A "" "DIR;SOURCE" "ROWS;LINK;INCLUDES" ${ARGN})
  if(A_UNPARSED_ARGUMENTS OR NOT A_DIR OR NOT A_ROWS)
    message(FATAL_ERROR "zt_add_gui_fixture_plugins(${out}): DIR and ROWS are needed (${A_UNPARSED_ARGUMENTS})")
  endif()
  set(libs)
  foreach(row IN LISTS A_ROWS)
    string(REPLACE "|" ";" parts "${row}")
    list(LENGTH parts count)
    list(GET parts 0 lib)
    list(GET parts 1 name)
    list(GET parts 2 type)
    list(GET parts 3 kind)
    set(source ${A_SOURCE})
    if(count GREATER 4)
      list(GET parts 4 source)
    endif()
    zt_add_gui_plugin(${lib} NAME ${name} TYPE ${type} FIXTURE ${A_DIR}
      SOURCES ${source} LINK ${A_LINK} ${CMAKE_DL_LIBS} INCLUDES ${A_INCLUDES}
      DEFINES FAKE_KIND=${kind})
    list(APPEND libs ${lib})
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()
