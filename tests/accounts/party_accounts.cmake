velkor_add_test(NAME tst_party_accounts SOURCES tst_party_accounts.cpp LIBS velkor_party_accounts velkor_reports
                BOTH_ENGINES)
velkor_add_test(NAME tst_party_account_editor SOURCES tst_party_account_editor.cpp
                LIBS velkor_party_accounts_core velkor_settings_core BOTH_ENGINES GUILESS)
