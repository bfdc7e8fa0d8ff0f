#pragma once

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velkor {

struct AppContext;

// frmInfo: business name, address, contact numbers, the logo and the report-heading flags.
class InfoWindow : public QWidget {
    Q_OBJECT
public:
    explicit InfoWindow(AppContext& ctx, QWidget* parent = nullptr);

    // Asks for a picture file; an empty answer means the user cancelled. Tests replace it.
    std::function<QString(QWidget* parent)> choosePicture;

private:
    void load();
    void save();
    void clearTexts();
    void browse();
    void showLogo();
    void storeFlag(int row, bool on);
    void saveReceipt();

    AppContext& ctx_;
    QLineEdit* name_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* contacts_ = nullptr;
    QLabel* logo_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* save_ = nullptr;
    std::array<QCheckBox*, 6> headings_{};
    QComboBox* paper_ = nullptr;
    QLineEdit* footer_ = nullptr;
    QPushButton* saveReceipt_ = nullptr;
};

} // namespace velkor
