#pragma once
// The favourites search window ("备忘录查询").

#include "sidebooksearchdialog.h"

class FavouritesSearchDialog : public SideBookSearchDialog {
    Q_OBJECT
public:
    FavouritesSearchDialog(DataModule* dm, GridPages* pages, QWidget* parent = nullptr);
    QLineEdit *urlEdit, *descriptionEdit;
    void search() override;
};
