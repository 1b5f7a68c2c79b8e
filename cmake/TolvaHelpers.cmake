# Every target lists its own sources; nothing is globbed.

# tolva_core_library(name SOURCES ... [DEPS ...])
#   A plain C++ library: it must not see Qt headers.
function(tolva_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

# tolva_gui_library(name SOURCES ... [DEPS ...])
#   A Qt Widgets library; only built with the GUI.
function(tolva_gui_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TOLVA_BUILD_GUI)
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Qt6::Widgets)
endfunction()

# tolva_test(name SOURCES ... DEPS ... [GUI] [LABELS ...])
#   One GoogleTest program registered with CTest. GUI tests run offscreen
#   with a QApplication of their own; core tests take GoogleTest's main.
function(tolva_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TOLVA_BUILD_TESTS)
    return()
  endif()
  if(ARG_GUI AND NOT TOLVA_BUILD_GUI)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  tolva_test_pch(${name} ${ARG_GUI})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} tolva_qt_gtest_main GTest::gtest GTest::gmock)
    set(label gui)
    set(environment ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    set(label core)
    set(environment "")
  endif()
  # A cross build cannot list a program's tests while it builds; each program
  # is one CTest test there, run without its slow cases.
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name} --gtest_filter=-*.Slow*)
    set_tests_properties(${name} PROPERTIES LABELS ${label})
    return()
  endif()
  # A test whose name starts with "Slow" runs at a device's real timing (half a
  # minute or more); it carries the label slow too, so `ctest -LE slow` skips it.
  # Writes that succeed keep a provisioning journal; the tests' records go to
  # one in the build folder, never to the user's own.
  set(journal ENVIRONMENT_MODIFICATION "TOLVA_JOURNAL=set:${CMAKE_BINARY_DIR}/test-journal.jsonl")
  gtest_discover_tests(${name} TEST_LIST ${name}_TESTS DISCOVERY_TIMEOUT 60
    PROPERTIES ${environment} ${journal} LABELS ${label})
  # Discovery passes no list-valued property through, so CTest adds the slow
  # label after it has read the discovered tests.
  set(labels "${CMAKE_CURRENT_BINARY_DIR}/${name}_slow_labels.cmake")
  file(WRITE "${labels}"
    "foreach(test IN LISTS ${name}_TESTS)\n"
    "  if(test MATCHES \"\\\\.Slow\")\n"
    "    set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${label};slow\")\n"
    "  endif()\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels}")
endfunction()

# Test programs compile GoogleTest's headers (and the window's, Qt Widgets')
# once, in a precompiled header each kind of test program shares.
option(TOLVA_PCH "Precompile the test programs' common headers" ON)
function(tolva_test_pch name gui)
  if(NOT TOLVA_PCH OR CMAKE_CROSSCOMPILING)
    return()
  endif()
  if(gui)
    set(kind gui)
  else()
    set(kind core)
  endif()
  if(NOT TARGET tolva_pch_${kind})
    add_library(tolva_pch_${kind} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
    target_link_libraries(tolva_pch_${kind} PRIVATE GTest::gtest GTest::gmock Threads::Threads)
    set(headers <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory> <functional> <map> <chrono>
                <thread> <mutex> <condition_variable> <sstream> <optional>)
    if(gui)
      target_link_libraries(tolva_pch_gui PRIVATE Qt6::Widgets)
      list(APPEND headers <QtWidgets>)
    else()
      set_target_properties(tolva_pch_core PROPERTIES AUTOMOC OFF)
    endif()
    target_precompile_headers(tolva_pch_${kind} PRIVATE ${headers})
  endif()
  target_precompile_headers(${name} REUSE_FROM tolva_pch_${kind})
endfunction()
