#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velkor {

struct AppContext;

// frmDataSetting: the copy location, dated database copies and the statement box.
class DataSettingWindow : public QWidget {
    Q_OBJECT
public:
    explicit DataSettingWindow(AppContext& ctx, QWidget* parent = nullptr);

    // Asks for the copy folder, starting at `start`; empty when the user cancelled. Tests replace it.
    std::function<QString(QWidget* parent, const QString& start)> chooseFolder;

private:
    void load();
    void changeLocation();
    void copyNow();
    void execute();

    AppContext& ctx_;
    QLabel* location_ = nullptr;
    QPushButton* change_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPlainTextEdit* statement_ = nullptr;
    QLineEdit* adminPassword_ = nullptr;
    QPushButton* execute_ = nullptr;
};

} // namespace velkor
