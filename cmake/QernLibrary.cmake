# Precompiles one of the shared headers in cmake/pch for a target: the
# standard library, Qt, the JSON library and GoogleTest are most of what each
# unit compiles, so a small machine builds the project in far less time.
# QERN_PCH=OFF builds without them (to check that each unit includes what it uses).
option(QERN_PCH "Precompile the shared system headers" ON)
# Each shared header is precompiled once, by a small target of its own
# (qern_pch_<header>) that every target using it reuses, rather than once per
# library and test executable: the targets differ only in macros the headers
# do not read (-Winvalid-pch would say if one did). The header is named as
# <header> on the include path, not by its absolute path, so the generated
# unit that includes it is the same in every clone, and so are the
# precompiled header and every unit built on it: a clone in another folder
# (CI's) takes them from the compiler cache. UNOPTIMISED is for targets
# compiled at -O0 (the tests): a header precompiled at another level is not
# used, so theirs is a donor of its own.
function(qern_precompile target header)
  cmake_parse_arguments(ARG "UNOPTIMISED" "" "" ${ARGN})
  if(NOT QERN_PCH)
    return()
  endif()
  string(REGEX REPLACE "\\.h$" "" name "${header}")
  set(donor qern_pch_${name})
  if(ARG_UNOPTIMISED)
    set(donor ${donor}_O0)
  endif()
  if(NOT TARGET ${donor})
    add_library(${donor} OBJECT "${PROJECT_SOURCE_DIR}/cmake/pch/PrecompiledHeaderUnit.cpp")
    if(ARG_UNOPTIMISED)
      target_compile_options(${donor} PRIVATE -O0)
    endif()
    target_include_directories(${donor} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch")
    target_link_libraries(${donor} PRIVATE Qt6::Core nlohmann_json::nlohmann_json)
    if(header MATCHES "Widgets")
      find_package(Qt6 REQUIRED COMPONENTS Gui Widgets)
      target_link_libraries(${donor} PRIVATE Qt6::Gui Qt6::Widgets)
    endif()
    if(header MATCHES "Tests")
      find_package(GTest REQUIRED)
      target_link_libraries(${donor} PRIVATE GTest::gtest GTest::gmock)
    endif()
    target_precompile_headers(${donor} PRIVATE "<${header}>")
  endif()
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch")
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# Every header of a library compiles on its own. The precompiled headers
# hide an include a header lacks (a class it only declares, then uses), so
# each header gets a generated unit that includes it alone, built without
# them, against the library's include paths, into an object library that
# nothing links. It is part of every full build (the test command's too);
# ccache keeps the units of unchanged headers, so a build that changes few
# headers pays for those only. QERN_HEADER_CHECK=OFF leaves it out.
# QERN_HEADER_CHECK_SINCE (a git revision) checks only the headers of src/
# a change can break: those that differ from it (committed since, changed in
# the working tree or new) and every header that includes one of them,
# directly or through others (scripts/header-check-choice.sh chooses them).
# CI's cold build (scripts/test.sh) checks the headers of the change under
# test and those that lean on them, not every header, which cost a third of
# its compile time. Taken at configure.
option(QERN_HEADER_CHECK "Compile every header of src/ on its own" ON)
set(QERN_HEADER_CHECK_SINCE "" CACHE STRING
    "Check only the headers changed since this git revision and those including them; empty checks every one")
set(qern_changed_headers)
set(qern_check_every_header TRUE)
if(QERN_HEADER_CHECK AND QERN_HEADER_CHECK_SINCE)
  execute_process(COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/header-check-choice.sh" "${PROJECT_SOURCE_DIR}"
                          "${QERN_HEADER_CHECK_SINCE}"
                  RESULT_VARIABLE choice_failed OUTPUT_VARIABLE chosen ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(choice_failed)
    message(STATUS "Header check: git cannot compare with '${QERN_HEADER_CHECK_SINCE}'; every header is checked")
  else()
    set(qern_check_every_header FALSE)
    string(REPLACE "\n" ";" chosen "${chosen}")
    foreach(path IN LISTS chosen)
      list(APPEND qern_changed_headers "${PROJECT_SOURCE_DIR}/${path}")
    endforeach()
    list(LENGTH qern_changed_headers count)
    message(STATUS "Header check: the ${count} headers changed since ${QERN_HEADER_CHECK_SINCE} or including one")
  endif()
endif()
function(qern_check_headers target)
  if(NOT QERN_HEADER_CHECK)
    return()
  endif()
  set(units)
  foreach(header IN LISTS ARGN)
    if(NOT qern_check_every_header AND NOT header IN_LIST qern_changed_headers)
      continue()
    endif()
    file(RELATIVE_PATH included "${PROJECT_SOURCE_DIR}/src" "${header}")
    string(MAKE_C_IDENTIFIER "${included}" unit_name)
    set(unit "${CMAKE_CURRENT_BINARY_DIR}/header_check/${unit_name}.cpp")
    file(CONFIGURE OUTPUT "${unit}" CONTENT "#include \"${included}\"\n")
    list(APPEND units "${unit}")
  endforeach()
  if(NOT units)
    return()
  endif()
  add_library(${target}_header_check OBJECT ${units})
  target_link_libraries(${target}_header_check PRIVATE ${target})
  target_compile_options(${target}_header_check PRIVATE -Wall -Wextra)
endfunction()

# One static library per layer: every .cpp below the folder belongs to it,
# so adding a unit needs no edit here.
#   qern_add_library(name DEPS <targets> [QT <Qt components>])
# QT finds those Qt components, links them and turns AUTOMOC on for this
# target only. A folder without sources yet defines no target.
function(qern_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;QT" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  # A subfolder with a CMakeLists.txt of its own is a library of its own,
  # so its files stay out of this one.
  file(GLOB_RECURSE nested RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(lists IN LISTS nested)
    get_filename_component(subdir "${lists}" DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${subdir}/")
  endforeach()
  list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$")
  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(NOT cpp_sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  set(qt_targets)
  if(ARG_QT)
    find_package(Qt6 REQUIRED COMPONENTS ${ARG_QT})
    foreach(component IN LISTS ARG_QT)
      list(APPEND qt_targets Qt6::${component})
    endforeach()
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${qt_targets})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  if("Widgets" IN_LIST ARG_QT)
    qern_precompile(${name} QernWidgets.h)
  else()
    qern_precompile(${name} QernCore.h)
  endif()
  set(headers ${sources})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  qern_check_headers(${name} ${headers})
endfunction()

# One test executable per layer, labelled with the layer's name.
#   qern_add_tests(label [NAME name] DEPS <targets> [WIDGETS])
# NAME names the executable (qern_tests_<name>) where several folders share a
# label, as the screens libraries share "screens"; it defaults to the label.
# The test entry point (tests/support/core/TestMain.cpp) is compiled into each
# executable: it registers the model's classes when the layer links the model,
# and creates a QApplication instead of a QCoreApplication with WIDGETS (with
# the program's input guards when the layer links the components).
function(qern_add_tests label)
  cmake_parse_arguments(ARG "WIDGETS" "NAME" "DEPS;GLOBS" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME ${label})
  endif()
  # GLOBS (relative to the folder) takes only some of the folder's tests.
  if(ARG_GLOBS)
    set(sources)
    foreach(glob IN LISTS ARG_GLOBS)
      file(GLOB_RECURSE matched CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${glob}")
      list(APPEND sources ${matched})
    endforeach()
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  # End-to-end tests (e2e/ folders) need a display and run in executables of their own.
  list(FILTER sources EXCLUDE REGEX "/e2e/")
  if(NOT sources)
    return()
  endif()
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "Tests '${label}' need ${dep}, which has no sources yet")
    endif()
  endforeach()
  set(exe qern_tests_${ARG_NAME})
  add_executable(${exe} ${sources} "${PROJECT_SOURCE_DIR}/tests/support/core/TestMain.cpp")
  # Unoptimised: the tests' own code is assertions and set-up, whose
  # optimisation cost a fifth of their compile time; the code they test is
  # the libraries', built at the build's level.
  target_compile_options(${exe} PRIVATE -O0)
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} qern_test_core GTest::gtest GTest::gmock)
  # A layer that links the model gets the model's test support too (fake
  # application context, fixtures, class registration).
  qern_links_model(links_model ${ARG_DEPS})
  if(links_model)
    target_link_libraries(${exe} PRIVATE qern_test_model)
    target_compile_definitions(${exe} PRIVATE QERN_TEST_WITH_MODEL)
  endif()
  if(ARG_WIDGETS)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    target_link_libraries(${exe} PRIVATE Qt6::Widgets)
    target_compile_definitions(${exe} PRIVATE QERN_TEST_WITH_WIDGETS)
    # Widgets built on the components get the program's input guards.
    qern_links_library(links_components qern_components ${ARG_DEPS})
    if(links_components)
      target_compile_definitions(${exe} PRIVATE QERN_TEST_WITH_COMPONENTS)
    endif()
    qern_precompile(${exe} QernWidgetsTests.h UNOPTIMISED)
  else()
    qern_precompile(${exe} QernTests.h UNOPTIMISED)
  endif()
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Sets out_var to TRUE when one of the targets links qern_model, directly or
# through the libraries it links.
function(qern_links_model out_var)
  qern_links_library(result qern_model ${ARGN})
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# Sets out_var to TRUE when one of the targets is or links the library,
# directly or through the libraries it links.
function(qern_links_library out_var library)
  set(result FALSE)
  foreach(dep IN LISTS ARGN)
    if(dep STREQUAL library)
      set(result TRUE)
    elseif(TARGET ${dep} AND dep MATCHES "^qern_")
      get_target_property(linked ${dep} LINK_LIBRARIES)
      if(linked)
        qern_links_library(nested ${library} ${linked})
        if(nested)
          set(result TRUE)
        endif()
      endif()
    endif()
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()
