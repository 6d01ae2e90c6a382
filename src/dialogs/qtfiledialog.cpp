#include "qtfiledialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

static QString start(const FileDialogRequest& r)
{
    return r.fileName.isEmpty() ? r.folder : QDir(r.folder).filePath(r.fileName);
}

QString QtFileDialog::openFile(const FileDialogRequest& r)
{
    QString chosen = r.filterChoice;
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title, start(r), r.filter, &chosen);
    if (r.chosenFilter)
        *r.chosenFilter = chosen;
    return path;
}

QString QtFileDialog::saveFile(const FileDialogRequest& r)
{
    QFileDialog d(QApplication::activeWindow(), r.title, r.folder, r.filter);
    d.setAcceptMode(QFileDialog::AcceptSave);
    // Callers ask about an existing file themselves, once.
    d.setOption(QFileDialog::DontConfirmOverwrite);
    d.setDefaultSuffix(r.defaultSuffix);
    if (!r.fileName.isEmpty())
        d.selectFile(r.fileName);
    if (!r.filterChoice.isEmpty())
        d.selectNameFilter(r.filterChoice);
    const bool accepted = d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty();
    if (r.chosenFilter)
        *r.chosenFilter = d.selectedNameFilter();
    return accepted ? d.selectedFiles().first() : QString();
}

QString QtFileDialog::chooseFolder(const QString& title, const QString& folder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, folder);
}
