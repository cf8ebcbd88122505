// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/SaveFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <utility>

namespace marks::gui {

namespace {

qsizetype kindOf(const QList<SaveFileDialog::Kind>& kinds, const QString& filter) {
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        if (kinds[i].filter == filter) {
            return i;
        }
    }
    return 0;
}

// Takes the suffix of the kind in force just before Qt's own dialog checks
// the name, however the kind was chosen.
class SuffixingDialog : public QFileDialog {
  public:
    SuffixingDialog(QWidget& parent, const QString& title, const QList<SaveFileDialog::Kind>& kinds)
        : QFileDialog(&parent, title), kinds_(kinds) {}

  protected:
    void accept() override {
        setDefaultSuffix(kinds_.value(kindOf(kinds_, selectedNameFilter())).suffix);
        QFileDialog::accept();
    }

  private:
    const QList<SaveFileDialog::Kind>& kinds_;
};

QString& lastFolder() {
    static QString folder = [] {
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
    }();
    return folder;
}

}  // namespace

QString SaveFileDialog::documentFolder() {
    return lastFolder();
}

void SaveFileDialog::setDocumentFolder(QString folder) {
    lastFolder() = std::move(folder);
}

QString SaveFileDialog::ask(QWidget& parent, const QString& title, const QString& proposedPath,
                            const QList<Kind>& kinds, qsizetype* chosen) {
    SuffixingDialog dialog(parent, title, kinds);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const Kind& kind : kinds) {
        filters << kind.filter;
    }
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(kinds.value(0).suffix);
    // A system dialog follows the kind chosen in it.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &kinds](const QString& filter) {
                         dialog.setDefaultSuffix(kinds.value(kindOf(kinds, filter)).suffix);
                     });
    // The system's dialog takes its folder from here, not from the path.
    dialog.setDirectory(QFileInfo(proposedPath).absolutePath());
    dialog.selectFile(proposedPath);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    const qsizetype kind = kindOf(kinds, dialog.selectedNameFilter());
    if (chosen != nullptr) {
        *chosen = kind;
    }
    QString path = dialog.selectedFiles().value(0);
    // A system dialog that took the name as typed still gets the suffix.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
        path += u'.' + kinds.value(kind).suffix;
    }
    return path;
}

}  // namespace marks::gui
