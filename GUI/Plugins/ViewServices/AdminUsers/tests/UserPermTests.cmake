# The permissions dialog over a device directory of its own: its form and English labels, the
# recording input-device manager and message box; the device manager and the roles tab are the
# test's own, shared under their names.
set(ZT_USERPERM_DEVICE_DIR ${CMAKE_BINARY_DIR}/UserPermDlgDevice)
set_property(GLOBAL APPEND PROPERTY ZT_GUI_FIXTURE_DIRS ${ZT_USERPERM_DEVICE_DIR})
set_property(GLOBAL APPEND PROPERTY ZT_GUI_FIXTURE_ROWS
  "${ZT_USERPERM_DEVICE_DIR}|HIDManager|Utility|libGuiFakeHidManager"
  "${ZT_USERPERM_DEVICE_DIR}|LMXMessageBox|Utility|libGuiFakeLmxMessageBox")
foreach(variant "" NTSC PAL)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/../Forms/LMXUserPermDialog.ui
                 ${ZT_USERPERM_DEVICE_DIR}/Packages/Views/LMX/LMXUserPermDialog${variant}.ui COPYONLY)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/GUI/Core/device/Translations/Resources_en.xml
               ${ZT_USERPERM_DEVICE_DIR}/Translations/Resources_en.xml COPYONLY)
set(userperm_rows ${CMAKE_SOURCE_DIR}/GUI/Plugins/ViewServices/AdminDevices/SimpleListViewItem.cpp)
zt_add_test(UserPermDlgTests MANUAL
  SOURCES UserPermDlgTest.cpp ../UserPermDlg.cpp ../UserPermRows.cpp ../UserDlgCommon.cpp ${userperm_rows}
  INCLUDES ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/.. ${ZT_USERPERM_INCLUDES}
  LINK GuiTesting ZtTesting libGuiEngine libZtValueTypes ${ZT_GUI_LINK_SET} ${CMAKE_DL_LIBS}
  DEPENDS libGuiFakeHidManager libGuiFakeLmxMessageBox
  LABELS GUI
  WORKDIR ${ZT_USERPERM_DEVICE_DIR})
# On a shared X server, so that the picture of the dialog is drawn as the console draws it.
zt_add_display_tests(UserPermDlgTests ANY_DISPLAY WORKDIR ${ZT_USERPERM_DEVICE_DIR} ENVIRONMENT QT_QPA_PLATFORM=xcb)
if(TARGET UserPermDlgTests)
  target_compile_definitions(UserPermDlgTests PRIVATE ${ZT_GUI_DEFINES}
    ZT_USERPERM_CATALOGUE="${ZT_USERPERM_DEVICE_DIR}/Private/GuiCatalogue.xml"
    ZT_USERPERM_PNG_DIR="${CMAKE_BINARY_DIR}/GUI")
  set_target_properties(UserPermDlgTests PROPERTIES ENABLE_EXPORTS ON AUTOMOC ON)
endif()

# The permissions dialog over the simulated installation, the console's own device manager against
# the system manager; it leaves a picture of an operator's permissions.
zt_add_gui_agent_road_test(UserPermRoadTests
  SOURCES UserPermRoadTest.cpp ../UserPermDlg.cpp ../UserPermRows.cpp ../UserDlgCommon.cpp
          ../../AdminDevices/SimpleListViewItem.cpp
  INCLUDES ${CMAKE_CURRENT_SOURCE_DIR}/.. ${CMAKE_SOURCE_DIR}/Simulation/SimInstall/testing ${ZT_USERPERM_INCLUDES}
  DEPENDS libXMLParser libConsoleMessageBox libHidHub
  LABELS GUI
  TIMEOUT 300)
cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL userperm_road_definitions
  \"${CMAKE_CURRENT_SOURCE_DIR}/../Forms\" \"${CMAKE_BINARY_DIR}/GUI\")")
function(userperm_road_definitions forms png_dir)
  if(TARGET UserPermRoadTests)
    target_compile_definitions(UserPermRoadTests PRIVATE ZT_USERADMIN_FORMS="${forms}" ZT_USERADMIN_PNG_DIR="${png_dir}"
      ZT_CONSOLE_FORMS="${CMAKE_SOURCE_DIR}/GUI/Core/device/Packages/Views/LMX")
    set_target_properties(UserPermRoadTests PROPERTIES AUTOMOC ON)
  endif()
endfunction()
