#pragma once
// A small dialog asking the password of a bill's zip.

#include <QDialog>

class QLineEdit;

class BillPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit BillPasswordDialog(QWidget* parent = nullptr);
    QLineEdit* passwordEdit;
};
