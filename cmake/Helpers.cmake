include("${CMAKE_CURRENT_LIST_DIR}/IncludeSpelling.cmake")

# qm_tree_includes(<target>): a test, benchmark or tool includes by the path from the top of the tree
# ("quillmark/common/Money.h"). Libraries never do: each has a walled view (qm_wall).
function(qm_tree_includes target)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
endfunction()

# qm_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest program; every test case becomes a ctest test that runs headless (offscreen).
# The program's main creates a QApplication, so window tests and plain tests share it, and holds the
# sanitizers' settings (a list-valued ENVIRONMENT would reach discovered tests only in part).
function(qm_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  qm_tree_includes(${name})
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
  qm_tree_includes(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Qt6::Widgets)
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

# qm_wall(<target> [SEALED] [FOLDERS <folders...>])
# Walls a library (or the program) in: its include path is a view (qm_include_view) of its own
# folders, by default the folder of the calling CMakeLists.txt, and of what the project libraries it
# links pass on (qm_passed_on_folders). A SEALED library passes on none of its folders: its users
# reach only its public include folder. Headers keep their spelling from the top of the tree; an
# include of any other folder does not build, and one that climbs with ".." around the view stops
# the configure and the build (IncludeSpelling.cmake). The view is private, so a library that links this one
# gets its own. qm_make_views makes every view once all targets exist, so link order is free.
function(qm_wall target)
  cmake_parse_arguments(W "SEALED" "" "FOLDERS" ${ARGN})
  if(NOT W_FOLDERS)
    file(RELATIVE_PATH W_FOLDERS "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(view "${PROJECT_BINARY_DIR}/views/${target}")
  set_property(TARGET ${target} PROPERTY QM_OWN_FOLDERS "${W_FOLDERS}")
  if(NOT W_SEALED)
    set_property(TARGET ${target} PROPERTY QM_PASSED_ON_FOLDERS "${W_FOLDERS}")
  endif()
  set_property(TARGET ${target} PROPERTY QM_VIEW "${view}")
  target_include_directories(${target} PRIVATE "${view}")
  set_property(GLOBAL APPEND PROPERTY QM_WALLED_TARGETS ${target})
endfunction()

# The project target a link item names: aliases resolved, a build-only wrapper dropped; "" for a
# link-only item (a private link of a static library), a file or a target not of this project.
function(qm_linked_target item out)
  set(${out} "" PARENT_SCOPE)
  if(item MATCHES "^\\$<LINK_ONLY:")
    return()
  endif()
  string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" item "${item}")
  if(NOT TARGET "${item}")
    return()
  endif()
  get_target_property(aliased "${item}" ALIASED_TARGET)
  if(aliased)
    set(item "${aliased}")
  endif()
  get_target_property(imported "${item}" IMPORTED)
  if(NOT imported)
    set(${out} "${item}" PARENT_SCOPE)
  endif()
endfunction()

# qm_folders_passed_through(<links> <out>): what the libraries among these link items pass on.
function(qm_folders_passed_through links out)
  set(folders)
  foreach(item IN LISTS links)
    qm_linked_target("${item}" linked)
    if(linked)
      qm_passed_on_folders(${linked} linked_folders)
      list(APPEND folders ${linked_folders})
    endif()
  endforeach()
  set(${out} "${folders}" PARENT_SCOPE)
endfunction()

# qm_passed_on_folders(<target> <out>): what a library shows to those that link it: its own folders
# unless it is sealed and, through its public links, what those libraries pass on.
function(qm_passed_on_folders target out)
  get_target_property(folders ${target} QM_PASSED_ON_FOLDERS)
  if(NOT folders)
    set(folders)
  endif()
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  qm_folders_passed_through("${links}" linked_folders)
  list(APPEND folders ${linked_folders})
  set(${out} "${folders}" PARENT_SCOPE)
endfunction()

# qm_visible_folders(<target> <out>): its own folders and what every library it links passes on.
function(qm_visible_folders target out)
  get_target_property(folders ${target} QM_OWN_FOLDERS)
  get_target_property(links ${target} LINK_LIBRARIES)
  qm_folders_passed_through("${links}" linked_folders)
  list(APPEND folders ${linked_folders})
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  set(${out} "${folders}" PARENT_SCOPE)
endfunction()

# qm_make_views(): the view of every walled target; called once, at the end of the top CMakeLists.txt.
function(qm_make_views)
  get_property(targets GLOBAL PROPERTY QM_WALLED_TARGETS)
  foreach(target IN LISTS targets)
    qm_visible_folders(${target} folders)
    get_target_property(view ${target} QM_VIEW)
    qm_include_view("${view}" ${folders})
  endforeach()
endfunction()
