# One static library per source folder: every .cpp in the folder is compiled in,
# so adding a file needs no edit here.
function(gavelry_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# A test's time limit, in seconds; the sanitizer presets give their slower builds more.
set(GAVELRY_TEST_TIMEOUT 300 CACHE STRING "Time limit of each test, in seconds")

# One test program per test folder: every *_test.cpp in it, with the shared test main.
function(gavelry_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE gavelry_test_support ${ARG_DEPS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    # Listing starts the program's QApplication: under a sanitizer on a busy
    # machine that takes longer than CTest's 5 seconds.
    DISCOVERY_TIMEOUT 60
    # The shared test main sets the rest of the environment (one list item
    # only: gtest_discover_tests splits the value at semicolons).
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT ${GAVELRY_TEST_TIMEOUT}
               # The program's name, so a preset can pick whole programs.
               LABELS ${name})
endfunction()
