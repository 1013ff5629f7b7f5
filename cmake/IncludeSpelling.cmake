# Include spellings inside the walls. The views (qm_wall) decide which folders an include path
# reaches, but two spellings get around them: a quoted include is first looked for beside the
# including file ("../database/Connection.h"), and a ".." after a folder of the view is resolved
# past the view's link into the source tree ("platform/files/../database/Connection.h").
# So a source or header of a walled target may not spell an include with a ".." part or as an
# absolute path; one that does stops the configure and the build.
#
# Run as a script (cmake -DFILE_LIST=<file> [-DSTAMP=<file>] -P IncludeSpelling.cmake), it checks
# the files named in FILE_LIST, one path a line, and touches STAMP when none is at fault.

# qm_include_spelling_faults(<files> <out>): one line per include at fault, "<file>: <include>".
function(qm_include_spelling_faults files out)
  set(faults)
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]*[>\"]).*$" "\\1" spelled "${line}")
      string(REGEX REPLACE "^.(.*).$" "\\1" path "${spelled}")
      if(path MATCHES "(^|/)\\.\\.(/|$)" OR path MATCHES "^/")
        list(APPEND faults "${file}: #include ${spelled}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()

# qm_report_include_spellings(<files>): stops with the list of includes at fault, if any.
function(qm_report_include_spellings files)
  qm_include_spelling_faults("${files}" faults)
  if(faults)
    list(JOIN faults "\n  " listed)
    message(FATAL_ERROR "An include inside the walls climbs with \"..\" or names an absolute path; "
                        "include by the path from the top of the tree:\n  ${listed}")
  endif()
endfunction()

# qm_walled_files(<out>): the sources and headers of every walled target: those it lists and every
# one in its own folders, but none the build generates.
function(qm_walled_files out)
  set(files)
  get_property(targets GLOBAL PROPERTY QM_WALLED_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${source_dir}")
      # Files the build generates are not checked: they exist only once it has run.
      string(FIND "${source}" "${PROJECT_BINARY_DIR}/" in_build)
      if(source MATCHES "\\.(h|hpp|c|cc|cpp)$" AND NOT in_build EQUAL 0)
        list(APPEND files "${source}")
      endif()
    endforeach()
    get_target_property(folders ${target} QM_OWN_FOLDERS)
    foreach(folder IN LISTS folders)
      file(GLOB_RECURSE in_folder LIST_DIRECTORIES false
           "${PROJECT_SOURCE_DIR}/${folder}/*.h" "${PROJECT_SOURCE_DIR}/${folder}/*.hpp"
           "${PROJECT_SOURCE_DIR}/${folder}/*.c" "${PROJECT_SOURCE_DIR}/${folder}/*.cc"
           "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
      list(APPEND files ${in_folder})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(SORT files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# qm_check_include_spellings(): checks the walled files now, and again before any walled target
# compiles whenever one of them has changed. Called once every target exists.
function(qm_check_include_spellings)
  qm_walled_files(files)
  qm_report_include_spellings("${files}")
  set(folder "${PROJECT_BINARY_DIR}/include_spellings")
  list(JOIN files "\n" listed)
  file(CONFIGURE OUTPUT "${folder}/files.txt" CONTENT "${listed}\n")
  add_custom_command(OUTPUT "${folder}/checked"
    COMMAND "${CMAKE_COMMAND}" "-DFILE_LIST=${folder}/files.txt" "-DSTAMP=${folder}/checked"
            -P "${PROJECT_SOURCE_DIR}/cmake/IncludeSpelling.cmake"
    DEPENDS ${files} "${folder}/files.txt" "${PROJECT_SOURCE_DIR}/cmake/IncludeSpelling.cmake"
    COMMENT "Checking the include spellings inside the walls"
    VERBATIM)
  add_custom_target(qm_include_spellings DEPENDS "${folder}/checked")
  get_property(targets GLOBAL PROPERTY QM_WALLED_TARGETS)
  foreach(target IN LISTS targets)
    add_dependencies(${target} qm_include_spellings)
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  file(STRINGS "${FILE_LIST}" files)
  if(NOT files)
    message(FATAL_ERROR "${FILE_LIST} names no file to check")
  endif()
  qm_report_include_spellings("${files}")
  if(STAMP)
    file(TOUCH "${STAMP}")
  endif()
endif()
