/*
 * Builds every file and folder dialog as a non-native QFileDialog whose icon provider answers from
 * a file's name and folder flag alone. The three public calls differ only in file mode and accept
 * mode. runDialog picks the start folder, or the folder and a preselected file, then returns the
 * first path chosen, or an empty string on cancel.
 */
#include "ui/file_dialogs.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>

namespace velkor {

namespace {

// Icons and type names from the name and the stat the folder listing already made.
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    // The icon depends only on whether the entry is a folder, and comes from the provider's two
    // generic icons.
    QIcon icon(const QFileInfo& info) const override {
        return QFileIconProvider::icon(info.isDir() ? QFileIconProvider::Folder : QFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir())
            return QStringLiteral("Folder");
        // A name such as "stock.db" gives "DB File"; a name with no suffix gives "File".
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
    }
};

QString runDialog(QWidget* parent, const QString& caption, const QString& where, const QString& filter,
                  QFileDialog::FileMode mode, QFileDialog::AcceptMode accept) {
    // Declared first: the dialog's model uses it until the dialog is gone.
    NameOnlyIconProvider icons;
    QFileDialog dialog(parent, caption);
    // The desktop's own dialog would sniff file contents behind our back.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontUseCustomDirectoryIcons |
                      (mode == QFileDialog::Directory ? QFileDialog::ShowDirsOnly : QFileDialog::Options()));
    dialog.setIconProvider(&icons);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    // A folder, or any start in folder mode, opens as given. A file path opens its folder with
    // that name preselected, which is how a suggested save name appears in the name box.
    const QFileInfo start(where);
    if (where.isEmpty()) {
        // The dialog's own start folder.
    } else if (mode == QFileDialog::Directory || start.isDir()) {
        dialog.setDirectory(where);
    } else {
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    // Cancel gives the empty string, which callers take as no choice made.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    // Only one path is returned, since every mode used here selects a single entry.
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace

QString chooseFileToOpen(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
    return runDialog(parent, caption, folder, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
}

QString chooseFileToSave(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter) {
    return runDialog(parent, caption, suggested, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

QString chooseFolder(QWidget* parent, const QString& caption, const QString& start) {
    return runDialog(parent, caption, start, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen);
}

} // namespace velkor
