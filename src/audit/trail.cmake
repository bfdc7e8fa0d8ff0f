# Reading the trail: its filters, pages, printed form and sheet (widget-free), and its window.
velkor_library(velkor_audit_trail_core
  ${CMAKE_CURRENT_LIST_DIR}/trail_query.cpp ${CMAKE_CURRENT_LIST_DIR}/trail_query.h
)
target_link_libraries(velkor_audit_trail_core PUBLIC velkor_audit velkor_reports_core velkor_bank_core
                      velkor_users_core)

velkor_library(velkor_audit_trail
  ${CMAKE_CURRENT_LIST_DIR}/trail_window.cpp ${CMAKE_CURRENT_LIST_DIR}/trail_window.h
)
target_link_libraries(velkor_audit_trail PUBLIC velkor_audit_trail_core velkor_reports velkor_bank velkor_ui
                      velkor_users_core Qt6::Widgets)
