# Helpers that keep every library, program and test executable built the same
# way: C++20, warnings as errors in our own code, includes relative to the
# repository root ("engine/zel/...", "platform/win32/...").

set(PROJECT_ROOT_DIR ${CMAKE_SOURCE_DIR})

function(project_warnings target)
  # Cache-line padding members are deliberately never read. GCC 12 reports
  # maybe-uninitialized (inside std::regex and std::function under the
  # sanitizers), restrict (inside std::string concatenation at -O2) and
  # stringop-overflow (vector insertion at -O2) falsely, so those stay
  # warnings.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
                         $<$<CXX_COMPILER_ID:Clang>:-Wno-unused-private-field>
                         $<$<CXX_COMPILER_ID:GNU>:-Wno-error=maybe-uninitialized>
                         $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict>
                         $<$<CXX_COMPILER_ID:GNU>:-Wno-error=stringop-overflow>)
endfunction()

# project_library(NAME <target> [DIRS <dir>...] [SOURCES <file>...]
#                 [DEPS <target>...] [PRIVATE_DEPS <target>...])
# Sources are gathered from the listed folders (not recursively), so adding a
# file to a library folder needs no edit here.
function(project_library)
  cmake_parse_arguments(ARG "" "NAME" "DIRS;SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  set(sources ${ARG_SOURCES})
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    # A library folder that holds only headers so far.
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${PROJECT_ROOT_DIR})
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_ROOT_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  project_warnings(${ARG_NAME})
endfunction()

# project_program(NAME <target> SOURCES <file>... [DEPS <target>...])
function(project_program)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_ROOT_DIR})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS})
  project_warnings(${ARG_NAME})
endfunction()

# project_tests(NAME <target> DIRS <dir>... [DEPS <target>...])
# One GoogleTest executable per library, discovered by ctest.
function(project_tests)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "NAME" "DIRS;SOURCES;DEPS" ${ARGN})
  set(sources ${ARG_SOURCES})
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${ARG_NAME} ${sources})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_ROOT_DIR})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Tests find their data through the source tree's absolute path; __FILE__
  # is relative where a library maps source paths for its messages.
  target_compile_definitions(${ARG_NAME} PRIVATE PROJECT_SOURCE_DIR="${PROJECT_ROOT_DIR}")
  project_warnings(${ARG_NAME})
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "PROJECT_SOURCE_DIR=${PROJECT_ROOT_DIR}")
endfunction()
