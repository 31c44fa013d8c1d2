# Build-wide settings and the helpers every folder uses to declare its targets.

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

# Every build has its tests: the x64 build's run under 64-bit Wine on the host, the x86 build's
# under WOW64 in the emulated machine (scripts/x86-guest.sh), the native build's natively.
set(PROJECT_BUILD_TESTS ON)
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  # A failing x86 test is read from its assertion output: its debug information is left out.
  add_compile_options(-g0)
elseif(WIN32)
  # Line tables name the lines of a backtrace under Wine; full debug information cost a large
  # file a third of its compile time and made most of its object's size.
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
endif()

if(WIN32)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601
                          WINVER=0x0601)
  add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-cast-function-type)
  # No MinGW runtime DLL is shipped: everything is linked in.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # Programs, DLLs and test executables side by side, so tests and the demo load DLLs by name.
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  # Both bitnesses run in a 64-bit prefix: a 32-bit program starts through Wine's 32-bit loader
  # and runs under WOW64, as on 64-bit Windows.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(PROJECT_WINE_LOADER /usr/lib/wine/wine64)
  else()
    set(PROJECT_WINE_LOADER /usr/lib/wine/wine)
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
  find_program(PROJECT_OBJDUMP NAMES ${MINGW_TRIPLET}-objdump objdump REQUIRED)
else()
  # The native build exists to run the portable code under the sanitizers: -O1 keeps their reports
  # exact and line tables name the lines, at a good part less compile time than -O2 with full
  # debug information. Benchmarks want speed figures instead: a tree configured with
  # PROJECT_SANITIZE=OFF (bench/run_html_bench.sh makes build/native-release) is optimised at -O2
  # without the sanitizers.
  option(PROJECT_SANITIZE "Build the native tree with AddressSanitizer and UBSan at -O1" ON)
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
  if(PROJECT_SANITIZE)
    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  else()
    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
  endif()
  # The fuzzing tree (scripts/fuzz.sh, clang): every library carries libFuzzer's coverage
  # instrumentation; only the fuzz programs link the fuzzer's own main.
  option(PROJECT_FUZZING "Build the fuzz targets as libFuzzer programs" OFF)
  if(PROJECT_FUZZING)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()

# Test code is built for a short build, not a fast run: the code under test keeps the build's
# optimisation, and the tests' own files (and the libraries of tests/ folders) take -O0. The
# Windows builds drop their debug information too: mingw's DWARF makes the objects several times
# larger and the links slower, and a failing test under Wine is read from its assertion output. The
# native build keeps -g, so that the sanitizers' reports name the lines.
set(PROJECT_TEST_COMPILE_OPTIONS -O0)
if(WIN32)
  list(APPEND PROJECT_TEST_COMPILE_OPTIONS -g0)
endif()

# The test programs and layer link checks link with lld: in the x64 build GNU ld took up to
# minutes for each (the DWARF line tables of the libraries they link, which the x86 build leaves
# out), lld about a second; natively it takes a few seconds off each. Debian's mingw gcc names its
# GNU ld outright and ignores -fuse-ld, so a specs file names lld as the program its driver links
# with. The shipped programs and libraries keep GNU ld, whose output their export and import
# checks read; the x86 test programs too, which GNU ld links in seconds.
set(PROJECT_FAST_LINK_OPTIONS)
find_program(PROJECT_LLD ld.lld)
if(PROJECT_LLD AND NOT (WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4))
  set(fast_link -fuse-ld=lld)
  if(WIN32)
    set(lld_specs ${CMAKE_BINARY_DIR}/link-with-lld.specs)
    file(WRITE ${lld_specs} "*linker:\n${PROJECT_LLD}\n\n")
    set(fast_link -specs=${lld_specs})
  endif()
  include(CheckLinkerFlag)
  check_linker_flag(CXX ${fast_link} PROJECT_LINKS_WITH_LLD)
  if(PROJECT_LINKS_WITH_LLD)
    set(PROJECT_FAST_LINK_OPTIONS ${fast_link})
  endif()
endif()

# The Win32 adapters compile one by one (see project_library). In the x64 build the system's
# headers took about a third of each one's compile time: there they share one precompiled header of
# those headers (in the x86 build, loading it cost as much as it saved). It is given to those files
# alone, not to their targets, whose portable units must not see windows.h's macros. The standard
# library's headers stay out: from a precompiled header GCC 12 warns of array bounds inside its
# own inlined string copies, which it keeps quiet when it reads those headers as text.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_library(project_win32_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/win32_pch.cpp)
  target_precompile_headers(project_win32_pch PRIVATE <windows.h> <shlobj.h> <shellapi.h>
                            <commctrl.h>)
  set(PROJECT_WIN32_PCH ${CMAKE_BINARY_DIR}/CMakeFiles/project_win32_pch.dir/cmake_pch.hxx)
endif()

# project_use_win32_pch(target sources...): the target's Win32 adapters take the shared
# precompiled header, where the build has one.
function(project_use_win32_pch name)
  if(NOT PROJECT_WIN32_PCH)
    return()
  endif()
  set(adapters ${ARGN})
  list(FILTER adapters INCLUDE REGEX "_win32\\.cpp$")
  if(NOT adapters)
    return()
  endif()
  set_source_files_properties(${adapters} PROPERTIES
    COMPILE_OPTIONS "-Winvalid-pch;-include;${PROJECT_WIN32_PCH}"
    OBJECT_DEPENDS ${PROJECT_WIN32_PCH}.gch)
  add_dependencies(${name} project_win32_pch)
endfunction()

# project_library(name [SOURCES ...] [LIBS ...] [INCLUDES ...])
# A static library; its folder's parent of parents is on the include path, so headers are included
# as "support/cipher/blowfish.h".
function(project_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder MATCHES "(^|/)tests(/|$)")
    target_compile_options(${name} PRIVATE ${PROJECT_TEST_COMPILE_OPTIONS})
  else()
    # Portable files compile eight to a translation unit: most of a file's compile time goes to
    # the standard library's headers, paid once per unit. The Win32 adapters stay on their own:
    # windows.h defines macros (DrawText, DeleteFile, CreateWindow ...) that would rename the
    # portable code's own names in the files they share a unit with.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    foreach(source IN LISTS ARG_SOURCES)
      if(source MATCHES "_win32\\.cpp$")
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
    project_use_win32_pch(${name} ${ARG_SOURCES})
  endif()
endfunction()

# project_dll(name DEF file.def [SOURCES ...] [LIBS ...] [OUTPUT_NAME name])
# A deliverable DLL with the export names of its .def file on both bitnesses.
function(project_dll name)
  cmake_parse_arguments(ARG "" "DEF;OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES} ${ARG_DEF})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "")
  project_use_win32_pch(${name} ${ARG_SOURCES})
  if(ARG_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # i686 __stdcall symbols carry "@N"; the .def names are the plain ones.
    target_link_options(${name} PRIVATE -Wl,--kill-at -Wl,--enable-stdcall-fixup)
  endif()
  project_check_imports(${name})
endfunction()

# The longest test executables (seconds of a run on two cores: in the emulated machine for those
# its x86 run takes, else under Wine on the host). CTest starts tests by their cost, longest
# first, but a fresh build tree has no timings of its own yet, so without these it would start
# them in declaration order and end the run with the longest one running alone. Entries that are
# not test executables of their own set their COST beside their add_test.
set(PROJECT_TEST_COSTS qbr_archive_tests=124 setup_engine_media_tests=78
                       setup_media_download_tests=66 setup_engine_statements_tests=64
                       deployrun_process_tests=56 shred_engine_tests=47 suite_recyclebin_tests=43
                       suite_update_tests=40 setup_ui_tests=28 shred_wipers_tests=23
                       snapwipe_com_tests=22)

# project_test(name SOURCES ... [LIBS ...] [LABELS ...] [SEPARATE ...] [APART ...] [ONLY ...])
# One GoogleTest executable; CTest runs it under Wine in the x64 build and natively otherwise.
# SEPARATE names the sources that compile on their own, outside the executable's one translation
# unit (their file-local helpers share names with another file's). APART names the cases
# (GoogleTest patterns) that run under CTest entries of their own and skip anywhere else: the
# program's own entry leaves them out, so a case it skips is news. ONLY names the cases (GoogleTest
# patterns) the program's entry runs, where its files hold more than that entry is for.
function(project_test name)
  if(NOT PROJECT_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;SEPARATE;APART;ONLY" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock project_test_main)
  target_compile_options(${name} PRIVATE ${PROJECT_TEST_COMPILE_OPTIONS})
  target_link_options(${name} PRIVATE ${PROJECT_FAST_LINK_OPTIONS})
  # GoogleTest's headers (and windows.h) once per build tree instead of once per test file.
  target_precompile_headers(${name} REUSE_FROM project_test_main)
  # A test executable's files compile as one translation unit: each separate file paid again for
  # loading the precompiled header and for instantiating GoogleTest's templates, most of a test's
  # compile time (about a sixth of the processor time as one unit).
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  if(ARG_SEPARATE)
    set_source_files_properties(${ARG_SEPARATE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  # GoogleTest's whole output, kept by CTest: each case's start says which one ran when a run
  # timed out, and skipped cases are named (scripts/test_skips.py lists them after a run).
  set(filter)
  if(ARG_APART)
    list(JOIN ARG_APART ":" apart)
    set(filter --gtest_filter=-${apart})
  elseif(ARG_ONLY)
    list(JOIN ARG_ONLY ":" only)
    set(filter --gtest_filter=${only})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${filter})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS "${ARG_LABELS}")
  foreach(entry IN LISTS PROJECT_TEST_COSTS)
    if(entry MATCHES "^${name}=([0-9]+)$")
      set_tests_properties(${name} PROPERTIES COST ${CMAKE_MATCH_1})
    endif()
  endforeach()
endfunction()

# project_test_not_registered(name REASON)
# A test this configuration does not register for want of a tool: the build tree's
# tests-not-registered.txt lists it with the reason (a line each, a tab between), and the list
# after a test run (scripts/test_skips.py) shows it, as it shows the tests that did not run.
function(project_test_not_registered name reason)
  set_property(GLOBAL APPEND PROPERTY PROJECT_TESTS_NOT_REGISTERED "${name}\t${reason}\n")
endfunction()
function(project_write_tests_not_registered)
  get_property(lines GLOBAL PROPERTY PROJECT_TESTS_NOT_REGISTERED)
  string(REPLACE ";" "" lines "${lines}")
  file(WRITE ${CMAKE_BINARY_DIR}/tests-not-registered.txt "${lines}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL project_write_tests_not_registered)

# project_drive_unmap_command(out dosdevices letter folder)
# The command that takes drive LETTER away and removes its FOLDER. Wine keeps each drive's
# identity (device and inode) for up to a second in every process; a folder removed within that
# time frees an inode that a new folder of another test can get, and that folder is then read
# back as the drive's root. The folder goes only once no process can still hold the drive.
function(project_drive_unmap_command out dosdevices letter folder)
  set(${out} "rm -f '${dosdevices}/${letter}:' && sleep 2 && rm -rf '${folder}'" PARENT_SCOPE)
endfunction()

# project_reads_account_folders(test ...)
# project_moves_account_folders(test)
# The account's application data folders (the machine's installer cache roots): a test that
# moves them for its time (by their registry values) must not run beside a test that reads them
# or starts a setup, which would read its folders instead. Each reader takes a lock of its own
# and the mover takes all of them, so readers still run beside one another. The readers' locks
# are gathered on a target of their own, which the mover's lock list reads when the tests are
# generated: readers in any folder count, wherever the mover is declared.
function(project_account_folders_locks)
  if(NOT TARGET project_account_folders)
    add_custom_target(project_account_folders)
  endif()
endfunction()
function(project_reads_account_folders)
  project_account_folders_locks()
  foreach(test IN LISTS ARGN)
    set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK account_folders_${test})
    set_property(TARGET project_account_folders APPEND PROPERTY READER_LOCKS
                 account_folders_${test})
  endforeach()
endfunction()
function(project_moves_account_folders test)
  project_account_folders_locks()
  set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK
               "$<TARGET_PROPERTY:project_account_folders,READER_LOCKS>")
endfunction()

# project_claim_drive_letter(letter owner)
# Every drive letter the tests map has one owner in the tree: two test programs mapping one letter
# would take it from each other while both run, and one would then work in the other's folder.
# A second owner fails the configuration.
function(project_claim_drive_letter letter owner)
  string(TOUPPER "${letter}" letter)
  get_property(claimed GLOBAL PROPERTY PROJECT_DRIVE_LETTER_${letter})
  if(claimed AND NOT claimed STREQUAL owner)
    message(FATAL_ERROR "drive ${letter}: is mapped by the tests of both ${claimed} and ${owner}")
  endif()
  set_property(GLOBAL PROPERTY PROJECT_DRIVE_LETTER_${letter} ${owner})
endfunction()

# project_drive_letters_lock(test ...)
# One lock for the tests that map or take away a drive letter of the Wine prefix and for those
# whose programs must not start meanwhile: a run of the suite's setup under load once failed to
# start (exit code 1 from Wine, no trace log) beside tests that remap letters.
function(project_drive_letters_lock)
  foreach(test IN LISTS ARGN)
    set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK drive_letters)
  endforeach()
endfunction()

# project_test_drive_letter(test name letter)
# A letter the test program maps itself (tests/support/wine_drive_win32.h): claimed for it and
# given to its sources as the wide character constant NAME; the test takes the drive letters' lock.
function(project_test_drive_letter test name letter)
  project_claim_drive_letter(${letter} ${test})
  if(TEST ${test})
    project_drive_letters_lock(${test})
  endif()
  if(TARGET ${test})
    string(TOUPPER "${letter}" letter)
    target_compile_definitions(${test} PRIVATE "${name}=L'${letter}'")
  endif()
endfunction()

# project_test_drive(test LETTER letter [MARKER file] [LINKS name=target ...])
# Maps drive LETTER of the build's Wine prefix to a scratch folder of the build tree for the
# length of the test's run (CTest fixture tests <test>_drive_map and <test>_drive_unmap), with an
# empty MARKER file in it by which the test knows the drive is that folder. Tests that fill or
# empty a drive work there, so no real drive is ever touched; without a prefix nothing is mapped.
# Each LINKS entry is a host symbolic link NAME in that folder to its folder TARGET there.
function(project_test_drive test)
  cmake_parse_arguments(ARG "" "LETTER;MARKER" "LINKS" ${ARGN})
  project_claim_drive_letter(${ARG_LETTER} ${test})
  set(folder ${CMAKE_BINARY_DIR}/${test}-drive-${ARG_LETTER})
  set(dosdevices ${CMAKE_BINARY_DIR}/wine-prefix/dosdevices)
  set(marker true)
  if(ARG_MARKER)
    set(marker "touch '${folder}/${ARG_MARKER}'")
  endif()
  foreach(link IN LISTS ARG_LINKS)
    string(REGEX REPLACE "=.*" "" name "${link}")
    string(REGEX REPLACE "^[^=]*=" "" target "${link}")
    string(APPEND marker " && mkdir -p '${folder}/${target}' && ln -sfn '${folder}/${target}' '${folder}/${name}'")
  endforeach()
  add_test(NAME ${test}_drive_map
           COMMAND sh -c "mkdir -p '${folder}' && ${marker} && if [ -d '${dosdevices}' ]; then ln -sfn '${folder}' '${dosdevices}/${ARG_LETTER}:'; fi")
  project_drive_unmap_command(unmap ${dosdevices} ${ARG_LETTER} ${folder})
  add_test(NAME ${test}_drive_unmap COMMAND sh -c "${unmap}")
  set_tests_properties(${test}_drive_map PROPERTIES FIXTURES_SETUP ${test}_drive)
  set_tests_properties(${test}_drive_unmap PROPERTIES FIXTURES_CLEANUP ${test}_drive)
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED ${test}_drive)
  project_drive_letters_lock(${test}_drive_map ${test}_drive_unmap)
endfunction()

# project_check_imports(target)
# The shipped binary imports only known system libraries (cmake/CheckImports.cmake).
function(project_check_imports target)
  if(NOT WIN32)
    return()
  endif()
  add_test(NAME ${target}_imports
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${PROJECT_OBJDUMP} -DBINARY=$<TARGET_FILE:${target}>
                   -P ${PROJECT_SOURCE_DIR}/cmake/CheckImports.cmake)
  set_tests_properties(${target}_imports PROPERTIES LABELS imports)
endfunction()

# project_check_exports(target EXPECTED file)
# Compares the DLL's export table (ordinal and name per line) with the expected list.
function(project_check_exports target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "" "EXPECTED" "" ${ARGN})
  add_test(NAME ${target}_exports
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${PROJECT_OBJDUMP} -DBINARY=$<TARGET_FILE:${target}>
                   -DEXPECTED=${ARG_EXPECTED} -P ${PROJECT_SOURCE_DIR}/cmake/CheckExports.cmake)
  set_tests_properties(${target}_exports PROPERTIES LABELS exports)
endfunction()
