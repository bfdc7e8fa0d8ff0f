velkor_add_test(NAME tst_bank_ledger SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bank_ledger.cpp
                LIBS velkor_bank_core BOTH_ENGINES)
velkor_add_test(NAME tst_bank_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bank_window.cpp
                LIBS velkor_bank BOTH_ENGINES)
velkor_add_test(NAME tst_export SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_export.cpp LIBS velkor_bank)
velkor_add_test(NAME tst_expenses SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_expenses.cpp
                LIBS velkor_bank BOTH_ENGINES)
velkor_add_test(NAME tst_bank_editor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bank_editor.cpp
                LIBS velkor_bank_core velkor_settings_core BOTH_ENGINES GUILESS)
velkor_add_test(NAME tst_expense_editor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_expense_editor.cpp
                LIBS velkor_bank_core velkor_settings_core BOTH_ENGINES GUILESS)
