# Build helpers shared by every folder.
#
#   kov_library(NAME <target> [SHARED] [WIDGETS] SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
#     WIDGETS: the library has windows or Qt widget adapters; without it, a
#     library of core/, camera/ or frame/ may not link Qt Widgets at all
#     (kov_check_widget_free, run at the end of the configuration).
#   kov_test(NAME <target> SOURCES ... [DEPS ...] [LABELS ...])
#   kov_test_library(NAME <target> SOURCES ... [DEPS ...]): helpers shared by tests
#   kov_benchmark(NAME <target> SOURCES ... [DEPS ...])
#   kov_fuzzer(NAME <target> SOURCES ... [DEPS ...] [CORPUS <dir>])
#
# Include paths are relative to the project root: #include "platform/error.h".

set(KOV_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)

# Precompiled headers. Every library, test, benchmark and fuzz replay reuses one
# of a few shared precompiled headers (cmake/pch/), chosen by the Qt it compiles
# against, so the standard, Qt and GoogleTest headers are parsed a handful of
# times per build instead of once per source. Sharing needs the same code
# generation flags everywhere: programs compile position-independent like the
# libraries (Qt asks for that anyway). kov_precompile_headers() assigns them once
# every folder is configured; -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds
# without them, which shows a source that misses an include.
function(_kov_shares_pch target kind)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
  set_property(GLOBAL APPEND PROPERTY KOV_PCH_TARGETS "${target}|${kind}")
endfunction()

function(kov_library)
  cmake_parse_arguments(A "SHARED;WIDGETS" "NAME" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  if(A_SHARED)
    add_library(${A_NAME} SHARED ${A_SOURCES})
    # Shared libraries are loaded at run time (dlopen), so nothing links them:
    # kov_link_runtime_libraries() makes the program depend on every one.
    set_property(GLOBAL APPEND PROPERTY KOV_RUNTIME_LIBRARIES ${A_NAME})
  else()
    add_library(${A_NAME} STATIC ${A_SOURCES})
  endif()
  target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${A_NAME} PRIVATE ${KOV_WARNINGS})
  target_link_libraries(${A_NAME} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_DEPS})
  set_target_properties(${A_NAME} PROPERTIES KOV_WIDGETS "${A_WIDGETS}")
  set_property(GLOBAL APPEND PROPERTY KOV_LIBRARIES ${A_NAME})
  _kov_shares_pch(${A_NAME} auto)
endfunction()

# The libraries a target links, directly or through others (static libraries
# pass their private ones on to the program): in `out`, each as
# "<library>|<the library that brought it in>".
function(_kov_linked target out)
  set(queue ${target})
  set(seen ${target})
  set(result "")
  while(queue)
    list(POP_FRONT queue current)
    set(deps "")
    get_target_property(imported ${current} IMPORTED)
    if(NOT imported)
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND deps ${direct})
      endif()
    endif()
    get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND deps ${iface})
    endif()
    foreach(dep IN LISTS deps)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      if(dep MATCHES "\\$<" OR NOT TARGET ${dep})
        continue()
      endif()
      get_target_property(real ${dep} ALIASED_TARGET)
      if(real)
        set(dep ${real})
      endif()
      if(NOT dep IN_LIST seen)
        list(APPEND seen ${dep})
        list(APPEND queue ${dep})
        list(APPEND result "${dep}|${current}")
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Fails the configuration when a logic library of core/, camera/ or frame/
# (one without WIDGETS) links Qt Widgets, and names the chain that brings it in.
function(kov_check_widget_free)
  get_property(libraries GLOBAL PROPERTY KOV_LIBRARIES)
  set(failures "")
  foreach(lib IN LISTS libraries)
    get_target_property(dir ${lib} SOURCE_DIR)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    get_target_property(widgets ${lib} KOV_WIDGETS)
    if(widgets OR NOT rel MATCHES "^(core|camera|frame)(/|$)")
      continue()
    endif()
    _kov_linked(${lib} linked)
    foreach(entry IN LISTS linked)
      string(REPLACE "|" ";" pair "${entry}")
      list(GET pair 0 child)
      list(GET pair 1 parent)
      set(parent_of_${child} ${parent})
      if(child STREQUAL "Qt6::Widgets")
        set(chain "Qt6::Widgets")
        set(step ${parent})
        while(NOT step STREQUAL lib)
          set(chain "${step} -> ${chain}")
          set(step ${parent_of_${step}})
        endwhile()
        list(APPEND failures "  ${rel}: ${lib} -> ${chain}")
        break()
      endif()
    endforeach()
  endforeach()
  if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "Logic libraries of core/, camera/ and frame/ must not link Qt Widgets "
      "(mark a library with windows or widget adapters WIDGETS in kov_library):\n${text}")
  endif()
endfunction()

# Helpers that the tests of several components share: a static library, so
# that each helper source is compiled once per build.
#   kov_test_library(NAME <target> SOURCES ... [DEPS ...])
function(kov_test_library)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(NOT KOV_BUILD_TESTS)
    return()
  endif()
  add_library(${A_NAME} STATIC ${A_SOURCES})
  target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${A_NAME} PRIVATE ${KOV_WARNINGS})
  target_link_libraries(${A_NAME} PUBLIC ${A_DEPS})
  _kov_shares_pch(${A_NAME} auto)
endfunction()

function(kov_test)
  cmake_parse_arguments(A "" "NAME;TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT KOV_BUILD_TESTS)
    return()
  endif()
  add_executable(${A_NAME} ${A_SOURCES})
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${A_NAME} PRIVATE ${KOV_WARNINGS})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} kov_testmain GTest::gtest GTest::gmock)
  _kov_shares_pch(${A_NAME} tests)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  # The shared test main sets the environment every test relies on
  # (offscreen platform, KOV_TEST, source and output folders).
  set(props TIMEOUT ${A_TIMEOUT})
  if(A_LABELS)
    list(APPEND props LABELS "${A_LABELS}")
  endif()
  gtest_discover_tests(${A_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

function(kov_benchmark)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(NOT KOV_BUILD_BENCHMARKS)
    return()
  endif()
  add_executable(${A_NAME} ${A_SOURCES})
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${A_NAME} PRIVATE ${KOV_WARNINGS})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  _kov_shares_pch(${A_NAME} auto)
  # The test run starts every benchmark once, for one short iteration, so that
  # none rots unseen; the figures come from running the program itself.
  if(KOV_BUILD_TESTS)
    add_test(NAME ${A_NAME}_smoke COMMAND ${A_NAME} --benchmark_min_time=0.000001)
    set_tests_properties(${A_NAME}_smoke PROPERTIES LABELS "benchmark_smoke" TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KOV_TEST=1")
  endif()
endfunction()

# A fuzz target is one LLVMFuzzerTestOneInput. Built with KOV_FUZZ under clang
# it is a libFuzzer program; otherwise a small driver runs it over the files of
# its corpus folder as an ordinary test, so every build exercises it.
function(kov_fuzzer)
  cmake_parse_arguments(A "" "NAME;CORPUS" "SOURCES;DEPS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS})
  if(KOV_FUZZ)
    target_compile_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
  else()
    # The corpus replay, compiled once for every fuzz target.
    if(NOT TARGET kov_fuzz_replay)
      add_library(kov_fuzz_replay STATIC ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
      set_target_properties(kov_fuzz_replay PROPERTIES AUTOMOC OFF)
    endif()
    target_link_libraries(${A_NAME} PRIVATE kov_fuzz_replay)
    _kov_shares_pch(${A_NAME} auto)
    if(KOV_BUILD_TESTS AND A_CORPUS)
      add_test(NAME ${A_NAME}.corpus COMMAND ${A_NAME} ${A_CORPUS})
      set_tests_properties(${A_NAME}.corpus PROPERTIES TIMEOUT 300 LABELS fuzz
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
endfunction()

# The Qt level a target's sources compile against (std, core, gui or widgets):
# the highest Qt module among its own libraries and the public ones they pass on.
function(_kov_qt_level target out)
  set(level 0)
  get_target_property(queue ${target} LINK_LIBRARIES)
  if(NOT queue)
    set(queue "")
  endif()
  set(seen ${target})
  while(queue)
    list(POP_FRONT queue dep)
    if(dep MATCHES "\\$<" OR NOT TARGET ${dep} OR dep IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${dep})
    if(dep MATCHES "^Qt6::(Widgets|PrintSupport)$")
      set(level 3)
    elseif(dep MATCHES "^Qt6::(Gui|Multimedia)$" AND level LESS 2)
      set(level 2)
    elseif(dep MATCHES "^Qt6::" AND level LESS 1)
      set(level 1)
    endif()
    get_target_property(imported ${dep} IMPORTED)
    if(NOT imported)
      get_target_property(iface ${dep} INTERFACE_LINK_LIBRARIES)
      if(iface)
        list(APPEND queue ${iface})
      endif()
    endif()
  endwhile()
  list(GET _KOV_PCH_LEVELS ${level} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()
set(_KOV_PCH_LEVELS std core gui widgets)

function(_kov_pch_donor kind)
  if(TARGET kov_pch_${kind})
    return()
  endif()
  set(libs_std "")
  set(libs_core Qt6::Core)
  set(libs_gui Qt6::Gui)
  set(libs_widgets Qt6::Widgets)
  set(libs_tests Qt6::Widgets GTest::gtest GTest::gmock)
  add_library(kov_pch_${kind} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/anchor.cpp)
  set_target_properties(kov_pch_${kind} PROPERTIES AUTOMOC OFF)
  target_include_directories(kov_pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR})
  # -Wpedantic changes what the compiler predefines, so the warnings must match.
  target_compile_options(kov_pch_${kind} PRIVATE ${KOV_WARNINGS})
  target_link_libraries(kov_pch_${kind} PRIVATE ${libs_${kind}})
  # Named by include path, not absolute path, so checkouts elsewhere share
  # the compiler cache's entries.
  target_precompile_headers(kov_pch_${kind} PRIVATE <cmake/pch/${kind}.h>)
endfunction()

function(kov_precompile_headers)
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS OR KOV_FUZZ)
    return()
  endif()
  get_property(entries GLOBAL PROPERTY KOV_PCH_TARGETS)
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" pair "${entry}")
    list(GET pair 0 target)
    list(GET pair 1 kind)
    # The shared headers are C++ only: a target with C sources keeps its own
    # compile (keep such sources in a small library of their own).
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.c$")
    if(sources)
      continue()
    endif()
    if(kind STREQUAL "auto")
      _kov_qt_level(${target} kind)
    endif()
    _kov_pch_donor(${kind})
    target_precompile_headers(${target} REUSE_FROM kov_pch_${kind})
    # The moc file AUTOMOC adds to every target is nearly always empty:
    # loading the header would cost more than it saves.
    get_target_property(dir ${target} BINARY_DIR)
    set_source_files_properties(${dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
endfunction()

# Warns when one source file is compiled by two targets (a helper of tests
# belongs in a kov_test_library that both link). Called once, at the end.
function(_kov_all_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _kov_all_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(kov_check_compiled_once)
  _kov_all_targets(${PROJECT_SOURCE_DIR} targets)
  set(twice "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(INTERFACE_LIBRARY|UTILITY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(src IN LISTS sources)
      if(src MATCHES "\\$<" OR NOT src MATCHES "\\.(c|cc|cpp)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
      # The shared precompiled headers each need an object of their own.
      if(path MATCHES "/cmake/pch/")
        continue()
      endif()
      string(MD5 key "${path}")
      if(DEFINED first_${key})
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
        list(APPEND twice "  ${rel}: ${first_${key}} and ${target}")
      else()
        set(first_${key} ${target})
      endif()
    endforeach()
  endforeach()
  if(twice)
    list(JOIN twice "\n" text)
    message(WARNING "Sources compiled by more than one target (put them in a kov_test_library "
      "or a kov_library that the targets link):\n${text}")
  endif()
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt,
# so components can be added without touching a shared file.
function(kov_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Makes the program depend on every shared library the build defines, so that
# building the program alone (the run script's start command) also builds what
# it loads at run time. Called once, after every folder has been added.
function(kov_link_runtime_libraries program)
  if(NOT TARGET ${program})
    return()
  endif()
  get_property(libs GLOBAL PROPERTY KOV_RUNTIME_LIBRARIES)
  if(libs)
    add_dependencies(${program} ${libs})
  endif()
endfunction()
