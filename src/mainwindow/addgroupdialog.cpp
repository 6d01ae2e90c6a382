#include "addgroupdialog.h"

AddGroupDialog::AddGroupDialog(DataModule* dm, Mode mode, const QString& code, QWidget* parent)
    : AddCategoryDialog(dm, mode, code, false, parent)
{
}
