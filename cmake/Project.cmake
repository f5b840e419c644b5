# Helpers shared by every folder's CMakeLists.txt.

# Precompiled headers of the libraries: the standard headers and the platform headers that most
# units of a layer include, parsed once per build instead of once per unit. Four object libraries
# make them, one per band of layers, and each library reuses the one of its band (the compile
# flags of every library agree): "rtl" for the libraries on the runtime layer alone, "classes"
# for those on the class library (components, streams, the GDI and window layers below the
# forms), "forms" for the forms layer and everything above it but the following, "views" for the
# grid's table views and the libraries built on them (the report link, the export), which adds the
# grid's headers their units share. The libraries between grid/foundation and the views keep the
# forms band: a band with the foundation's and the data controller's headers saved them nothing
# (their units each use a few of those headers, and a larger precompiled header takes longer to
# load). Each band holds only headers of the layers its libraries may call (a library wrapping a
# system library makes its own; see below). The rtl band leaves out platform/classes:
# platform/rtl/Lists.h and platform/classes/TypInfo.h each declare a class IInterface.
# platform/forms/ComCtrls.h and grid/foundation/cxLookAndFeelPainters.h each declare an
# enumerator sbpNone, so a unit of the views band that includes the common controls compiles
# without the precompiled header (its folder says so).
set(PROJECT_PCH_rtl
  <algorithm> <cstdint> <cstring> <functional> <map> <memory> <string> <string_view>
  <unordered_map> <vector>
  <platform/rtl/System.h> <platform/rtl/SysUtils.h> <platform/rtl/Exceptions.h>
  <platform/rtl/Variants.h> <platform/rtl/Threads.h> <platform/rtl/Streams.h>
  <platform/rtl/StringLists.h>)
set(PROJECT_PCH_classes ${PROJECT_PCH_rtl}
  <platform/classes/Classes.h> <platform/classes/TypInfo.h> <platform/classes/ResStrings.h>)
set(PROJECT_PCH_forms ${PROJECT_PCH_classes}
  <platform/gdi/Gdi.h> <platform/gdi/Graphics.h> <platform/user/WinUser.h>
  <platform/user/Messages.h> <platform/classes/Actions.h> <platform/forms/Controls.h>
  <platform/forms/Forms.h> <platform/forms/StdCtrls.h> <platform/forms/ExtCtrls.h>)
# The grid's headers that most units above each of its layers include: the foundation's, the
# data controller's, the editors' and the table views' (with the filter control they show). The
# suites' grid band (tests/support/CMakeLists.txt) takes them too.
set(GRID_FOUNDATION_PCH
  <platform/rtl/ScopeExit.h> <platform/theme/UxTheme.h>
  <grid/foundation/cxClasses.h> <grid/foundation/cxGraphics.h> <grid/foundation/cxLookAndFeels.h>
  <grid/foundation/cxLookAndFeelPainters.h> <grid/foundation/dxThemeManager.h>
  <grid/foundation/cxScrollBar.h> <grid/foundation/cxControls.h> <grid/foundation/cxContainer.h>
  <grid/foundation/cxStyles.h>)
set(GRID_DATA_PCH
  <grid/data/cxDataUtils.h> <grid/data/cxDataStorage.h> <grid/data/cxCustomData.h>
  <grid/data/cxFilter.h> <grid/data/cxLike.h> <grid/data/cxData.h>
  <grid/data/cxCustomDataSummary.h>)
set(GRID_EDITORS_PCH
  <grid/editors/cxEdit.h> <grid/editors/cxEditTextUtils.h> <grid/editors/cxTextEdit.h>)
set(GRID_VIEWS_PCH
  <grid/filter/cxFilterControl.h>
  <grid/views/cxGridCommon.h> <grid/views/cxGridCustomView.h> <grid/views/cxGridLevel.h>
  <grid/views/cxGrid.h> <grid/views/cxNavigator.h> <grid/views/cxGridCustomTableOptions.h>
  <grid/views/cxGridCustomTableView.h> <grid/views/cxGridCustomTableController.h>
  <grid/views/cxGridTableView.h> <grid/views/cxGridTableViewHeaders.h>
  <grid/views/cxGridTableViewFooters.h> <grid/views/cxGridRows.h>)
set(PROJECT_PCH_views ${PROJECT_PCH_forms} ${GRID_FOUNDATION_PCH} ${GRID_DATA_PCH}
  ${GRID_EDITORS_PCH} ${GRID_VIEWS_PCH})
foreach(band rtl classes forms views)
  add_library(library_pch_${band} OBJECT ${CMAKE_SOURCE_DIR}/cmake/LibraryPch.cpp)
  target_include_directories(library_pch_${band} PRIVATE ${CMAKE_SOURCE_DIR})
  target_precompile_headers(library_pch_${band} PRIVATE ${PROJECT_PCH_${band}})
endforeach()

# project_library(<target> [DEPS <libs>...] [SYSTEM <libs>...])
# One static library from every .cpp file of the calling folder. DEPS lists exactly the project
# libraries the folder may call; the layering is kept by linking nothing else. Its units compile
# with the precompiled header of its band: the highest layer its DEPS reach.
function(project_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_SYSTEM})
  set(band rtl)
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^(platform_forms|controls_|grid_|printing_|export|app_client)")
      set(band forms)
    elseif(band STREQUAL "rtl" AND dep MATCHES "^(platform_|serial|app_core)" AND
           NOT dep STREQUAL "platform_rtl")
      set(band classes)
    endif()
  endforeach()
  if(target MATCHES "^(grid_views|printing_gridlink|export)$")
    set(band views)
  elseif(target STREQUAL "platform_forms")
    set(band forms)
  elseif(target STREQUAL "platform_classes")
    set(band classes)
  endif()
  # The libraries wrapping system libraries compile with those libraries' flags (SDL's
  # -D_REENTRANT, say), which a shared precompiled header does not match: they make their own,
  # once there are enough units to pay for it.
  list(LENGTH sources count)
  if(NOT ARG_SYSTEM)
    target_precompile_headers(${target} REUSE_FROM library_pch_${band})
  elseif(count GREATER 4)
    target_precompile_headers(${target} PRIVATE ${PROJECT_PCH_${band}})
  endif()
endfunction()

# project_test(<name> [LIBS <libs>...] [FILTER <gtest filter>])
# One GoogleTest executable test_<name> from every .cpp of the calling tests/ folder, run by ctest
# from the folder so that data/ fixtures are found by relative path (only the tests FILTER names,
# when given; project_test_alone runs others as entries of their own). Its files are compiled with
# the suites' precompiled header of its band (tests/support/CMakeLists.txt): the views one when
# it names the grid's table views or a library built on them (the report link, the export), the
# grid one when it names the editors, the advanced editors or the filter control, the forms one
# when it names the forms layer, the panels or the printing dialogs, the base one otherwise.
function(project_test name)
  cmake_parse_arguments(ARG "" "FILTER" "LIBS" ${ARGN})
  if(NOT BUILD_TESTING_SUITES)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} test_support GTest::gmock GTest::gtest_main)
  set(pch test_pch)
  foreach(lib ${ARG_LIBS})
    if(lib MATCHES "^(grid_views|printing_gridlink|export)$")
      set(pch test_pch_views)
    elseif(lib MATCHES "^grid_(editors|editors_advanced|filter)$" AND
           NOT pch STREQUAL "test_pch_views")
      set(pch test_pch_grid)
    elseif(lib MATCHES "^(platform_forms|controls_panels|printing_ui)$" AND pch STREQUAL "test_pch")
      set(pch test_pch_forms)
    endif()
  endforeach()
  target_precompile_headers(test_${name} REUSE_FROM ${pch})
  set(filter)
  if(ARG_FILTER)
    set(filter "--gtest_filter=${ARG_FILTER}")
  endif()
  add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1 ${filter}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
    ENVIRONMENT "TEST_BINARY_DIR=${CMAKE_CURRENT_BINARY_DIR};ASAN_OPTIONS=detect_leaks=1")
endfunction()

# project_test_alone(<name> <fixture> <files>...)
# Each test of the fixture that the files define (TEST_F(<fixture>, <test>)) run by ctest as an
# entry of its own, <name>.<test>, from the suite test_<name>: long tests (a built program driven
# on its own X server) then run side by side, each within the time limit. The suite's own entry
# leaves them out with FILTER -<fixture>.*.
function(project_test_alone name fixture)
  if(NOT BUILD_TESTING_SUITES)
    return()
  endif()
  foreach(file ${ARGN})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(STRINGS ${file} lines REGEX "^TEST_F\\(${fixture}, [A-Za-z0-9_]+\\)")
    foreach(line ${lines})
      string(REGEX REPLACE "^TEST_F\\(${fixture}, ([A-Za-z0-9_]+)\\).*" "\\1" test "${line}")
      add_test(NAME ${name}.${test} COMMAND test_${name} --gtest_brief=1
               --gtest_filter=${fixture}.${test} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
      set_tests_properties(${name}.${test} PROPERTIES TIMEOUT 600
        ENVIRONMENT "TEST_BINARY_DIR=${CMAKE_CURRENT_BINARY_DIR};ASAN_OPTIONS=detect_leaks=1")
    endforeach()
  endforeach()
endfunction()

# project_fuzz_target(<name> SOURCES <files>... LIBS <libs>...)
# In the normal build a replay executable runs every file of corpus/ (and crashes/) through the
# target as a ctest test; with BUILD_FUZZ a libFuzzer executable fuzz_<name> is built as well.
function(project_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(BUILD_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS} test_support)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  elseif(BUILD_TESTING_SUITES)
    add_executable(replay_${name} ${ARG_SOURCES})
    target_link_libraries(replay_${name} PRIVATE ${ARG_LIBS} test_support fuzz_replay_main)
    add_test(NAME fuzz_${name} COMMAND replay_${name} ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 600)
  endif()
endfunction()
