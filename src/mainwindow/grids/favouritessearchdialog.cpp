#include "favouritessearchdialog.h"

#include "gridpages.h"
#include "searchdialogparts.h"

#include <QLineEdit>

using SearchDialogParts::textBox;

FavouritesSearchDialog::FavouritesSearchDialog(DataModule* dm, GridPages* pages, QWidget* parent)
    : SideBookSearchDialog(dm, pages, Branch::Favourites, parent)
{
    setWindowTitle(QStringLiteral("备忘录查询"));
    setObjectName(QStringLiteral("FavouritesSearchDialog"));
    urlEdit = textBox(255);
    descriptionEdit = textBox(250);
    layOut(QStringLiteral("名称："), {{QStringLiteral("网址："), urlEdit}, {QStringLiteral("说明："), descriptionEdit}});
}

void FavouritesSearchDialog::search()
{
    RecordFilters::MemoQuery q;
    q.typeId = takeGroup();
    q.name = nameEdit->text().trimmed();
    q.url = urlEdit->text().trimmed();
    q.description = descriptionEdit->text().trimmed();
    if (pages_)
        pages_->filters.filterMemo(q);
    accept();
}
