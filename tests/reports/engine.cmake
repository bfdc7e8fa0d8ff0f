velkor_add_test(NAME tst_report_engine SOURCES tst_report_engine.cpp report_fixture.cpp report_fixture.h
                LIBS velkor_reports BOTH_ENGINES)
target_compile_definitions(tst_report_engine PRIVATE
  VELKOR_REPORTS_EXPECTED_DIR="${CMAKE_CURRENT_SOURCE_DIR}/expected")

velkor_add_test(NAME tst_report_preview SOURCES tst_report_preview.cpp report_fixture.cpp report_fixture.h
                LIBS velkor_reports)
target_compile_definitions(tst_report_preview PRIVATE
  VELKOR_REPORTS_EXPECTED_DIR="${CMAKE_CURRENT_SOURCE_DIR}/expected")
