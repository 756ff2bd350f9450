# The bench of the console device services' tests (ConsoleServiceBench.h): a test program of the
# service plug-ins `PLUGIN` on the real main window, with the main view tests' fixture neighbours and
# device directory, offscreen. Included by each service's tests. TILE: the test calls the video tiles
# through the tile's class header: under the type check it links the tile's type information.
set(ZT_CONSOLE_BENCH_DIR ${CMAKE_CURRENT_LIST_DIR})
function(zt_add_console_service_test name)
  cmake_parse_arguments(A "TILE" "" "PLUGIN;SOURCES;LINK" ${ARGN})
  # The main view's neighbours, as its own tests list them.
  set(fakes libMainViewFakeTab libMainViewFakeWorkspace libMainViewFakeToolbar libMainViewFakeOptions
      libMainViewFakeVSrvA libMainViewFakeVSrvB libMainViewFakeVSrvC libMainViewFakeSrvA libMainViewFakeSrvB
      libMainViewFakeSrvMotion libMainViewFakeSrvCameraSettings libMainViewFakeSrvProperties
      libMainViewFakeExport libMainViewFakeDM libMainViewFakeScreenControl libMainViewFakeVideoInput
      libMainViewFakeMonitorCfg libMainViewFakeIdentify libMainViewFakeScriptCtrl libMainViewFakeCamList
      libMainViewFakeCamCtrl libGuiFakeHidManager)
  zt_add_test(${name}
    SOURCES ${A_SOURCES}
    LINK libMainView libGuiEngine libZtHost libZtRuntime libZtAvTypes libZtValueTypes libUpnpSdk GuiTesting
         ZtTesting ${A_LINK}
    INCLUDES ${ZT_CONSOLE_BENCH_DIR} ${CMAKE_SOURCE_DIR}/GUI/Plugins/ViewServices/MainView/tests
    DEPENDS ${A_PLUGIN} ${fakes} libMainView libXMLParser GuiEngineTestControl.so ZtTypesDeviceDir
    LABELS GUI
    ENVIRONMENT QT_QPA_PLATFORM=offscreen QT_ENABLE_HIGHDPI_SCALING=0
                LSAN_OPTIONS=suppressions=${ZT_XVFB_LSAN_SUPPRESSIONS})
  # The fixtures find their answers and event hook in the program.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  target_compile_definitions(${name} PRIVATE ZT_MAINVIEW_DEVICE_DIR="${CMAKE_BINARY_DIR}/MainViewDevice"
                                             ZT_TESTING_DEVICE_DIR="${ZT_TESTING_DEVICE_DIR}")
  if(A_TILE)
    zt_link_type_information(${name} libVideoTile)
  endif()
endfunction()
