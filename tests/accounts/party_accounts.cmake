velkor_add_test(NAME tst_party_accounts SOURCES tst_party_accounts.cpp LIBS velkor_party_accounts velkor_reports
                BOTH_ENGINES)
