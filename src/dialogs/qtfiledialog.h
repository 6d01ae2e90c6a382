#pragma once
// The desktop's file dialogs behind the program's interface.

#include "ifiledialog.h"

class QtFileDialog : public IFileDialog {
public:
    QString openFile(const FileDialogRequest& r) override;
    QString saveFile(const FileDialogRequest& r) override;
    QString chooseFolder(const QString& title, const QString& folder) override;
};
