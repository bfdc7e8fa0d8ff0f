velkor_add_test(NAME tst_view SOURCES tst_view.cpp tst_trade_history.h LIBS velkor_inquiries velkor_documents BOTH_ENGINES)
velkor_add_test(NAME tst_search SOURCES tst_search.cpp tst_trade_history.h LIBS velkor_inquiries BOTH_ENGINES)
velkor_add_test(NAME tst_trade_report SOURCES tst_trade_report.cpp tst_trade_history.h LIBS velkor_inquiries BOTH_ENGINES)
