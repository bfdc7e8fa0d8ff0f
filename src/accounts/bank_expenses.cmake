# Bank balances and statements, expenses and the spreadsheet writer (widget-free).
velkor_library(velkor_bank_core
  ${CMAKE_CURRENT_LIST_DIR}/bank_ledger.cpp ${CMAKE_CURRENT_LIST_DIR}/bank_ledger.h
  ${CMAKE_CURRENT_LIST_DIR}/expense_book.cpp ${CMAKE_CURRENT_LIST_DIR}/expense_book.h
  ${CMAKE_CURRENT_LIST_DIR}/spreadsheet_export.cpp ${CMAKE_CURRENT_LIST_DIR}/spreadsheet_export.h
  ${CMAKE_CURRENT_LIST_DIR}/bank_editor.cpp ${CMAKE_CURRENT_LIST_DIR}/bank_editor.h
  ${CMAKE_CURRENT_LIST_DIR}/expense_editor.cpp ${CMAKE_CURRENT_LIST_DIR}/expense_editor.h
  ${CMAKE_CURRENT_LIST_DIR}/expense_head_editor.cpp ${CMAKE_CURRENT_LIST_DIR}/expense_head_editor.h
)
target_link_libraries(velkor_bank_core PUBLIC velkor_data velkor_audit velkor_accounts_core velkor_reports_core velkor_users_core
                      PRIVATE PkgConfig::XLSXWRITER)

# The bank and expenses windows, and the export of a grid.
velkor_library(velkor_bank
  ${CMAKE_CURRENT_LIST_DIR}/bank_controls.cpp ${CMAKE_CURRENT_LIST_DIR}/bank_controls.h
  ${CMAKE_CURRENT_LIST_DIR}/bank_window.cpp ${CMAKE_CURRENT_LIST_DIR}/bank_window.h
  ${CMAKE_CURRENT_LIST_DIR}/bank_window_entries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bank_window_statement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spreadsheet_export_grid.cpp ${CMAKE_CURRENT_LIST_DIR}/spreadsheet_export_grid.h
  ${CMAKE_CURRENT_LIST_DIR}/expense_heads.cpp ${CMAKE_CURRENT_LIST_DIR}/expense_heads.h
  ${CMAKE_CURRENT_LIST_DIR}/expense_window.cpp ${CMAKE_CURRENT_LIST_DIR}/expense_window.h
  ${CMAKE_CURRENT_LIST_DIR}/bank_expenses_windows.cpp ${CMAKE_CURRENT_LIST_DIR}/bank_expenses_windows.h
)
target_link_libraries(velkor_bank PUBLIC velkor_bank_core velkor_ui velkor_users_core velkor_reports Qt6::Widgets)
