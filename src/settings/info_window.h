#pragma once

#include "ui/unsaved_work.h"

#include <QStringList>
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
class InfoWindow : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit InfoWindow(AppContext& ctx, QWidget* parent = nullptr);

    // Texts, paper or footer changed since they were read or saved (only where they may be saved).
    bool hasUnsavedChanges() const;
    bool mayDiscardUnsavedWork() override;

    // Asks for a picture file; an empty answer means the user cancelled. Tests replace it.
    std::function<QString(QWidget* parent)> choosePicture;

protected:
    // Closing with changes unsaved asks first; No keeps the window open.
    void closeEvent(QCloseEvent* event) override;

private:
    QStringList shown() const; // what Save would store
    void load();
    void save();
    void clearTexts();
    void browse();
    void showLogo();
    void storeFlag(int row, bool on);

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
    QStringList saved_;             // as last read or saved
    bool discardConfirmed_ = false; // the user let the changes go
};

} // namespace velkor
