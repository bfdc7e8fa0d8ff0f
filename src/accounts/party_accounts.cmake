# The customer and supplier account windows: money received and paid by hand.
velkor_library(velkor_party_accounts_core
  party_account_store.cpp party_account_store.h
  party_account_editor.cpp party_account_editor.h
)
target_link_libraries(velkor_party_accounts_core PUBLIC velkor_accounts_core velkor_audit velkor_data velkor_reports_core
                      velkor_users_core)

velkor_library(velkor_party_accounts
  party_account_window.cpp party_account_window.h
)
target_link_libraries(velkor_party_accounts PUBLIC velkor_party_accounts_core velkor_ui velkor_users_core
                      velkor_reports Qt6::Widgets)
