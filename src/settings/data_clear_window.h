#pragma once

#include <QStringList>
#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace velkor {

struct AppContext;
struct EmptyingChoice;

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
    // Runs the emptying under way to its end with its progress shown: false when it stopped
    // (the user stopped it, or a slice failed and was shown).
    bool runEmptying();
    // Refusals, the one question naming the groups and the copy's place, then the copy
    // itself: true only when the copy is made.
    // Asks, and makes the copy kept before emptying; `copyName` takes its file name.
    bool emptyingConfirmed(const EmptyingChoice& choice, const QStringList& groups, QString& copyName);
    QCheckBox* box(int number) const { return boxes_[number - 1]; }

    AppContext& ctx_;
    QLineEdit* password_ = nullptr;
    QGroupBox* options_ = nullptr;
    QPushButton* proceed_ = nullptr;
    std::array<QCheckBox*, 11> boxes_{}; // Check1 .. Check11
};

} // namespace velkor
