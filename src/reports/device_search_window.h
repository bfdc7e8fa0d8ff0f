#pragma once

#include <QWidget>
#include <array>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace velkor {

struct AppContext;
class Grid;

// Traces a handset by IMEI through every posted purchase, sale and return.
class DeviceSearchWindow : public QWidget {
    Q_OBJECT
public:
    explicit DeviceSearchWindow(AppContext& ctx, QWidget* parent = nullptr);

private:
    void buildUi();
    void clearWindow();
    void imeiChanged(const QString& text);
    void search();
    void report();

    AppContext& ctx_;
    bool heading_ = true;
    bool searched_ = false; // the grids hold a search's result

    QLineEdit* imei_ = nullptr;     // Text1
    QLabel* deviceName_ = nullptr;  // Label4
    QLabel* companyName_ = nullptr; // Label5
    QLabel* modelName_ = nullptr;   // Label6
    QDateEdit* from_ = nullptr;     // DTP1
    QDateEdit* to_ = nullptr;       // DTP2
    QPushButton* searchButton_ = nullptr;
    QPushButton* reportButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QTabWidget* tabs_ = nullptr;   // SST
    std::array<Grid*, 4> grids_{}; // MSF1 .. MSF4
};

} // namespace velkor
