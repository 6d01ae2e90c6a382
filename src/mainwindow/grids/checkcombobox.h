#pragma once
// The multi-select drop-down of the ledger search.

#include <QComboBox>

class QStandardItemModel;

// A drop-down of items with check boxes. codes(): the ticked items' codes
// joined by ","; empty when the first ticked item is "所有" or everything is
// ticked; "000" (a code no row has) when nothing is ticked.
class CheckComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CheckComboBox(QWidget* parent = nullptr);
    void clearItems();
    void addCheckItem(const QString& text, const QString& code);
    int itemCount() const;
    bool isTicked(int i) const;
    void setTicked(int i, bool on);
    QString itemCode(int i) const;
    QString codes() const;
    // Ticks the items whose codes the text lists; empty ticks every item but separators.
    void setCodes(const QString& remembered);
    QString shownText() const;
    void showPopup() override;
    void hidePopup() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void updateText();
    QStandardItemModel* model_;
    bool keepOpen_ = false;
};
