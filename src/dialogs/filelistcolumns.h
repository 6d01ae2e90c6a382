#pragma once
// The size, type and date columns of the program's file dialogs, written in
// Chinese by the program itself: the file system model writes them in the
// desktop's language ("1,000 bytes", "JET database", "13 Dec 2026"), which on
// a desktop not set to Chinese is English.

#include <QIdentityProxyModel>

class FileListColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;

    // "512 字节", "39.1 KB", "2.0 MB".
    static QString sizeText(qint64 bytes);
};
