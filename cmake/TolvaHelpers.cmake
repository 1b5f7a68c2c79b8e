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
