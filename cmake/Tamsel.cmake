# Shared build settings and small helpers for the subsystem folders.

add_library(project_options INTERFACE)
target_compile_features(project_options INTERFACE cxx_std_20)
target_compile_options(project_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast)
target_compile_definitions(project_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
if(TAMSEL_WERROR)
  target_compile_options(project_options INTERFACE -Werror)
endif()
if(TAMSEL_SANITIZE)
  target_compile_options(project_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()

# tamsel_core(NAME SOURCES ... [DEPS ...]): a window-free library (QtCore only).
function(tamsel_core name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC project_options Qt6::Core ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY TAMSEL_CORE_LIBS ${name})
endfunction()

# tamsel_view(NAME SOURCES ... [DEPS ...]): a library holding windows.
function(tamsel_view name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(TAMSEL_CORE_ONLY)
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC project_options Qt6::Core Qt6::Gui Qt6::Widgets ${ARG_DEPS})
endfunction()

# tamsel_test(NAME SOURCES ... LIBS ... [GUI] [NETNS] [LOCK resource] [LABELS ...] [TIMEOUT s])
# One test program, run by CTest as one test. Core tests (no GUI) build in the
# sanitizer run too; GUI tests run on the offscreen platform. NETNS runs the
# program in a network namespace of its own (tests/support/in-netns.sh): its
# ports and loopback addresses are its alone.
function(tamsel_test name)
  cmake_parse_arguments(ARG "GUI;NETNS" "LOCK;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(ARG_GUI AND TAMSEL_CORE_ONLY)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE tamsel_test_main_gui ${ARG_LIBS})
    set(labels view ${ARG_LABELS})
  else()
    target_link_libraries(${name} PRIVATE tamsel_test_main_core ${ARG_LIBS})
    set(labels core ${ARG_LABELS})
  endif()
  if(ARG_NETNS)
    add_test(NAME ${name} COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/in-netns.sh $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  # A program whose cases were skipped shows as skipped, not passed.
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" SKIP_RETURN_CODE 77
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
  if(ARG_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${ARG_LOCK})
  endif()
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  else()
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# tamsel_x11_test(NAME TIMEOUT s COMMAND ...): a test run by a wrapper that
# starts a virtual display of its own (scripts/xvfb.sh); the wrapper waits for
# the display's helpers with this build's tamselxready.
# SCALE f runs it as on a HiDPI display: Qt scales by f on a screen of as
# many device pixels more.
function(tamsel_x11_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;SCALE" "COMMAND" ${ARGN})
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  set(environment "TAMSEL_XREADY=$<TARGET_FILE:tamselxready>")
  if(ARG_SCALE)
    list(APPEND environment "QT_SCALE_FACTOR=${ARG_SCALE}")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "view;x11" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${environment}")
endfunction()
