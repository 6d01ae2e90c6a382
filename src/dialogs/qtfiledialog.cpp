#include "qtfiledialog.h"

#include "filelistcolumns.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>

static QString start(const FileDialogRequest& r)
{
    return r.fileName.isEmpty() ? r.folder : QDir(r.folder).filePath(r.fileName);
}

void QtFileDialog::fitToFont(QFileDialog& d)
{
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setViewMode(QFileDialog::Detail);
    if (!dynamic_cast<FileListColumns*>(d.proxyModel()))
        d.setProxyModel(new FileListColumns(&d));
    const QFontMetrics fm(d.font());
    // The places (8 characters), a name of about 20 Chinese characters, the
    // size, the type and the date, and a little room between them.
    const int em = fm.horizontalAdvance(QChar(0x6C49));
    QSize want(em * 32 + fm.horizontalAdvance(FileListColumns::sizeText(1023 * 1024))
                   + fm.horizontalAdvance(QStringLiteral("XLSX 文件"))
                   + fm.horizontalAdvance(QStringLiteral("0000-00-00 00:00")),
               fm.lineSpacing() * 26);
    const QScreen* screen = QApplication::activeWindow() ? QApplication::activeWindow()->screen() : QApplication::primaryScreen();
    if (screen)
        want = want.boundedTo(screen->availableGeometry().size() * 9 / 10);
    d.resize(want.expandedTo(d.minimumSizeHint()));
    // The places on the left show their names.
    if (auto* split = d.findChild<QSplitter*>(QStringLiteral("splitter")); split && split->count() == 2)
        split->setSizes({em * 8, want.width()});
    // The name takes the room the size, type and date leave; those show whole.
    if (auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* h = view->header();
        h->setStretchLastSection(false);
        h->setSectionResizeMode(QHeaderView::ResizeToContents);
        h->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

int QtFileDialog::exec(QFileDialog& d)
{
    fitToFont(d);
    return run ? run(d) : d.exec();
}

QString QtFileDialog::openFile(const FileDialogRequest& r)
{
    QFileDialog d(QApplication::activeWindow(), r.title, start(r), r.filter);
    d.setFileMode(QFileDialog::ExistingFile);
    if (!r.filterChoice.isEmpty())
        d.selectNameFilter(r.filterChoice);
    const bool accepted = exec(d) == QDialog::Accepted && !d.selectedFiles().isEmpty();
    if (r.chosenFilter)
        *r.chosenFilter = d.selectedNameFilter();
    return accepted ? d.selectedFiles().first() : QString();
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
    const bool accepted = exec(d) == QDialog::Accepted && !d.selectedFiles().isEmpty();
    if (r.chosenFilter)
        *r.chosenFilter = d.selectedNameFilter();
    return accepted ? d.selectedFiles().first() : QString();
}

QString QtFileDialog::chooseFolder(const QString& title, const QString& folder)
{
    QFileDialog d(QApplication::activeWindow(), title, folder);
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly);
    const bool accepted = exec(d) == QDialog::Accepted && !d.selectedFiles().isEmpty();
    return accepted ? d.selectedFiles().first() : QString();
}
