#pragma once
// The few lines above an empty ledger that tell a new family what to do
// first: add an account, type the first entry, or import a bill. It is gone
// as soon as the signed-in member has any entry.

#include <QFrame>

class DataModule;
class QLabel;
class QPushButton;

class WelcomePanel : public QFrame {
    Q_OBJECT
public:
    explicit WelcomePanel(DataModule* dm, QWidget* parent = nullptr);

    QLabel* textLabel;
    QPushButton *addAccountButton, *firstEntryButton, *importBillButton;

    // Shown while the ledger is on view and the member has no entries yet.
    void update(bool ledgerShown);
    // True when the signed-in member has at least one entry.
    bool hasEntries() const;

signals:
    void addAccount();
    void firstEntry();
    void importBill();

private:
    DataModule* dm_;
};
