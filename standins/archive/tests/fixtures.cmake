# The archive library's tests, over the archives and makers of tests/support.
project_test(archive_tests
  SOURCES tests/byte_reader_test.cpp tests/seven_zip_archive_test.cpp tests/entry_names_test.cpp
          tests/extractor_test.cpp tests/method_matrix_test.cpp tests/ppmd_stream_test.cpp
          tests/read_ahead_stream_test.cpp tests/dictionary_prefault_test.cpp
  LIBS archive_test_support archive_container)
if(WIN32)
  # LZMA's other levels through the exports run under an entry of their own, outside the
  # emulated x86 machine's set (the same paths as the level that stays; half of its run there).
  set(other_level_cases QbrArchive.ExtractsEveryOtherLevelOf7Zip)
  project_test(qbr_archive_tests SOURCES tests/qbr_exports_test.cpp
    LIBS archive_test_support test_support qbr_archive_import core APART ${other_level_cases})
  add_test(NAME qbr_archive_levels COMMAND qbr_archive_tests --gtest_filter=${other_level_cases})
  set_tests_properties(qbr_archive_levels PROPERTIES TIMEOUT 600)
endif()
