#pragma once
// The favourites search window ("备忘录查询"), created once and hidden
// between uses; the chosen group is remembered for the run.

#include <QDialog>

class GridPages;
class QComboBox;
class QLineEdit;
class QPushButton;
class DataModule;

class FavouritesSearchDialog : public QDialog {
    Q_OBJECT
public:
    FavouritesSearchDialog(DataModule* dm, GridPages* pages, QWidget* parent = nullptr);
    QLineEdit *nameEdit, *urlEdit, *descriptionEdit;
    QComboBox* groupCombo;
    QPushButton *searchButton, *cancelButton;
    QString rememberedGroup;
    void prepare();
    // "查询": filters the favourites by every field filled in.
    void search();

protected:
    void showEvent(QShowEvent* e) override;

private:
    DataModule* dm_;
    GridPages* pages_;
};
