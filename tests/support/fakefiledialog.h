#pragma once
// A file dialog that records every request and answers with the path and
// filter set beforehand (an empty path: cancelled).

#include "ifiledialog.h"

#include <QList>

class FakeFileDialog : public IFileDialog {
public:
    QString openFile(const FileDialogRequest& r) override { return answer(r); }
    QString saveFile(const FileDialogRequest& r) override { return answer(r); }
    QString chooseFolder(const QString&, const QString&) override { return nextFolder; }
    QString nextPath;   // empty: cancelled
    QString nextFilter; // the filter "chosen" (empty: the request's first choice)
    QString nextFolder;
    QList<FileDialogRequest> requests;

private:
    QString answer(const FileDialogRequest& r)
    {
        requests << r;
        if (r.chosenFilter)
            *r.chosenFilter = nextFilter.isEmpty() ? r.filterChoice : nextFilter;
        return nextPath;
    }
};
