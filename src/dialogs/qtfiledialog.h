#pragma once
// The program's file dialogs behind its interface: Qt's own dialog (the same
// on every desktop, in the program's language), in the detail view, as large
// as the font needs within the screen, its columns as wide as what they show.

#include "ifiledialog.h"

#include <functional>

class QFileDialog;

class QtFileDialog : public IFileDialog {
public:
    QString openFile(const FileDialogRequest& r) override;
    QString saveFile(const FileDialogRequest& r) override;
    QString chooseFolder(const QString& title, const QString& folder) override;

    // Sizes the dialog and its columns to its font (before it is shown).
    static void fitToFont(QFileDialog& d);

    // Shows a prepared dialog and waits for the answer (tests answer instead).
    std::function<int(QFileDialog&)> run;

private:
    int exec(QFileDialog& d);
};
