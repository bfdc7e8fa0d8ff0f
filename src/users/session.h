#pragma once

#include "audit/audit_trail.h"

#include <QString>
#include <array>
#include <memory>

namespace velkor {

class Database;
class ComputerTagLock;

enum class Right { Save = 0, Edit = 1, Delete = 2, Reports = 3 };

// Rights sections, as UsrRight.Sect numbers them.
enum Section : int {
    MasterTables = 1,
    PurchaseSection = 2,
    SaleSection = 3,
    SupplierAccounts = 4,
    CustomerAccounts = 5,
    BankSection = 6,
    ExpensesSection = 7,
    AuditTrailSection = 8, // its Reports right opens the audit trail
};
inline constexpr int kRightsSections = 8;

// The logged-in user of one workstation. The program has one (Session::shared());
// tests make as many as they need (two workstations, chosen rights).
struct Session {
    qint64 userId = 0;
    QString login;
    QString computerTag;                      // "[ " + computer name + " ]": marks this workstation's pending lines
    std::shared_ptr<ComputerTagLock> tagLock; // the tag held for the shop since login
    std::array<std::array<bool, 4>, kRightsSections> rights{};

    bool can(int section, Right right) const;
    void setRight(int section, Right right, bool on);
    void grantAll();

    static Session& shared();
    // computerTagFor(VELKOR_COMPUTER_NAME, or the host name).
    static QString defaultComputerTag();
    // "[ " + name + " ]"; a name too long for the tag columns is cut and ends in "~" and a
    // hash of the whole name, so the tag still fits and stays the same at every start.
    static QString computerTagFor(const QString& name);
};

// Appends the act to the trail as this session's user and workstation (see audit/audit_trail.h):
// inside the Transaction that stores the change.
void recordAudit(Database& db, const Session& session, const AuditAct& act);

// Fills the rights from UsrRight rows in section order; missing rows leave those sections off.
void loadUserRights(Database& db, Session& session, qint64 userId);

} // namespace velkor
