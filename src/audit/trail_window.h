#pragma once

#include "accounts/spreadsheet_export_grid.h"
#include "audit/trail_query.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace velkor {

struct AppContext;
class Grid;

// Who changed what: the trail's acts by dates, user, workstation, action, kind and number,
// newest first and read a page at a time; printed, saved as PDF or exported to a sheet.
// Users with the Audit Trail section's Reports right see it at once; for anyone else it
// stays locked until the administrator password is given.
class AuditTrailWindow : public QWidget {
    Q_OBJECT
public:
    explicit AuditTrailWindow(AppContext& ctx, QWidget* parent = nullptr);

    bool isUnlocked() const { return unlocked_; }
    // A document's whole history: the acts of that kind and number, every other filter off.
    void showHistory(const QString& kind, qint64 number);
    // The filter as the controls hold it; nothing when the number box breaks the number rule.
    std::optional<TrailFilter> filter();

    // Where the export goes and how it is shown; tests replace it.
    SpreadsheetExporter exporter;

private:
    void buildUi();
    void unlock();
    void setUnlocked(bool on);
    void fillChoices();
    void showList();
    void report();
    void exportSheet();

    AppContext& ctx_;
    bool unlocked_ = false;
    bool heading_ = true;

    QGroupBox* lockPanel_ = nullptr;
    QLineEdit* password_ = nullptr; // Text1
    QWidget* trailPanel_ = nullptr;
    QCheckBox* byDate_ = nullptr;       // Check1
    QDateEdit* from_ = nullptr;         // DTP1
    QDateEdit* to_ = nullptr;           // DTP2
    QComboBox* users_ = nullptr;        // Combo1
    QComboBox* workstations_ = nullptr; // Combo2
    QComboBox* actions_ = nullptr;      // Combo3
    QComboBox* kinds_ = nullptr;        // Combo4
    QLineEdit* number_ = nullptr;       // Text2
    QPushButton* showListButton_ = nullptr;
    QPushButton* reportButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    Grid* list_ = nullptr; // MSF
    QProgressBar* progress_ = nullptr;
};

// Opens the trail window on one document's history (the trail's kind and the number).
void openDocumentHistory(AppContext& ctx, const QString& kind, qint64 number);

// Registers frmAuditTrail.
class WindowHost;
void registerAuditTrailWindow(WindowHost& host);

} // namespace velkor
