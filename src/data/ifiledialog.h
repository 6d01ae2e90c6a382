#pragma once
// The file and folder choosers, as the data layer asks them.

#include <QString>

struct FileDialogRequest {
    QString title;
    QString folder;
    QString fileName;
    QString filter;     // Qt form: "数据文件 (*.mdb)"
    QString defaultSuffix;
    QString filterChoice;            // the filter selected at first (empty: the first)
    QString* chosenFilter = nullptr; // when set, receives the filter the user chose
};

class IFileDialog {
public:
    virtual ~IFileDialog() = default;
    // Empty text when the user cancelled.
    virtual QString openFile(const FileDialogRequest& r) = 0;
    virtual QString saveFile(const FileDialogRequest& r) = 0;
    virtual QString chooseFolder(const QString& title, const QString& folder) = 0;
};
