# Report engine: layouts, filling and rendering (widget-free core), and the preview window.
velkor_library(velkor_reports_core
  report.cpp report.h
  report_layout.cpp report_layout.h
  report_fill.cpp report_fill.h
  report_render.cpp report_render.h
  report_book.cpp report_book.h
  report_stream.cpp report_stream.h
  readable_values.cpp readable_values.h
  document_print.cpp document_print.h
  day_glance.cpp day_glance.h
  roll_receipt.cpp roll_receipt.h
)
target_link_libraries(velkor_reports_core PUBLIC velkor_data Qt6::Gui)

velkor_library(velkor_reports
  report_preview.cpp report_preview.h
  roll_receipt_preview.cpp roll_receipt_preview.h
  present_stock.cpp present_stock.h
)
target_link_libraries(velkor_reports PUBLIC velkor_reports_core velkor_ui Qt6::Widgets Qt6::PrintSupport)
