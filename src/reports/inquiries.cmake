# Browsing and printing saved data: document views, device search, sale and purchase reports.
velkor_library(velkor_inquiries_core
  document_view_kind.cpp document_view_kind.h
  device_search_query.cpp device_search_query.h
  trade_report_query.cpp trade_report_query.h
  day_close.cpp day_close.h
)
target_link_libraries(velkor_inquiries_core PUBLIC velkor_data velkor_reports_core velkor_documents_core)

velkor_library(velkor_inquiries
  document_view_window.cpp document_view_window.h
  device_search_window.cpp device_search_window.h
  trade_report_window.cpp trade_report_window.h
  inquiry_windows.cpp inquiry_windows.h
  day_close_window.cpp day_close_window.h
)
target_link_libraries(velkor_inquiries PUBLIC velkor_inquiries_core velkor_reports velkor_documents velkor_ui velkor_users_core
                      velkor_audit_trail
                      Qt6::Widgets)
