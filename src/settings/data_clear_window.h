#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace velkor {

struct AppContext;

// frmDataClear: empties whole groups of records once the administrator password is given.
class DataClearWindow : public QWidget {
    Q_OBJECT
public:
    explicit DataClearWindow(AppContext& ctx, QWidget* parent = nullptr);

private:
    void checkPassword();
    void lock();
    void mainBoxClicked(int box, bool on);
    void proceed();
    QCheckBox* box(int number) const { return boxes_[number - 1]; }

    AppContext& ctx_;
    QLineEdit* password_ = nullptr;
    QGroupBox* options_ = nullptr;
    QPushButton* proceed_ = nullptr;
    std::array<QCheckBox*, 11> boxes_{}; // Check1 .. Check11
};

} // namespace velkor
