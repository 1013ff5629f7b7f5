# Adds every child folder of the current source folder that holds a CMakeLists.txt, in name order,
# so a new subsystem folder joins the build without editing its parent.
function(add_child_directories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# qm_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest program; every test case becomes a ctest test that runs headless (offscreen).
# The program's main creates a QApplication, so window tests and plain tests share it, and holds the
# sanitizers' settings (a list-valued ENVIRONMENT would reach discovered tests only in part).
function(qm_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT 300)
endfunction()

# qm_add_bench(<name> SOURCES <files...> LIBS <targets...>)
function(qm_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Qt6::Widgets)
endfunction()

# qm_add_folder_test(<name> LIBS <targets...>): one test program of every .cpp in the folder.
function(qm_add_folder_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  qm_add_test(${name} SOURCES ${sources} LIBS ${T_LIBS})
endfunction()

# qm_include_view(<view folder> <folders...>): a folder in the build tree holding a symbolic link to
# each named folder of the source tree at the same relative path, made afresh at every configure.
# A target whose include path is the view includes headers by their usual spelling
# ("platform/database/Connection.h") and reaches nothing else of the tree.
function(qm_include_view view)
  file(REMOVE_RECURSE "${view}")
  file(MAKE_DIRECTORY "${view}")
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent "${view}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${view}/${folder}" SYMBOLIC)
  endforeach()
endfunction()
