#pragma once
// The about box "关于": picture, the program's story, version, contacts.

#include <QDialog>

class IDesktop;
class QLabel;
class QPushButton;
class DataModule;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(DataModule* dm, IDesktop* desktop, QWidget* parent = nullptr);

    static QString homePage() { return QStringLiteral("https://www.zelko-soft.cn"); }

    QLabel* versionLabel;  // "Version 2.8"
    QLabel* questionLabel; // with its answer as the hint
    QLabel* mailLabel;
    QLabel* homePageLabel;
    QPushButton* okButton;

public slots:
    void dismiss();

private:
    void openLink(const QString& link);
    DataModule* dm_;
    IDesktop* desktop_;
};
