velkor_add_test(NAME tst_view SOURCES tst_view.cpp tst_trade_history.h LIBS velkor_inquiries BOTH_ENGINES)
