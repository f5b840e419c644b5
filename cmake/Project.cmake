# Helpers shared by every folder's CMakeLists.txt.

# project_library(<target> [DEPS <libs>...] [SYSTEM <libs>...])
# One static library from every .cpp file of the calling folder. DEPS lists exactly the project
# libraries the folder may call; the layering is kept by linking nothing else.
function(project_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_SYSTEM})
endfunction()

# project_test(<name> [LIBS <libs>...])
# One GoogleTest executable test_<name> from every .cpp of the calling tests/ folder, run by ctest
# from the folder so that data/ fixtures are found by relative path. Its files are compiled with
# the suites' precompiled header (tests/support/CMakeLists.txt), the forms one when it links the
# forms layer.
function(project_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT BUILD_TESTING_SUITES)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} test_support GTest::gmock GTest::gtest_main)
  if(platform_forms IN_LIST ARG_LIBS OR controls_panels IN_LIST ARG_LIBS)
    target_precompile_headers(test_${name} REUSE_FROM test_pch_forms)
  else()
    target_precompile_headers(test_${name} REUSE_FROM test_pch)
  endif()
  add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
    ENVIRONMENT "TEST_BINARY_DIR=${CMAKE_CURRENT_BINARY_DIR};ASAN_OPTIONS=detect_leaks=1")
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
