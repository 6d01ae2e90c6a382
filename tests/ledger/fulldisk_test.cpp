// Posting on a disk that runs full: the user is told so in plain words, the
// row typed stays in the grid's editing as it was, nothing reaches the file,
// and the same row goes in once there is room again.
#include "fulldisk.h"
#include "ledgerfixture.h"

using FullDiskPosting = LedgerFixture;

TEST_F(FullDiskPosting, AFailedPostSaysTheDiskIsFullAndKeepsWhatWasTyped)
{
    for (const FullDisk::Files where : {FullDisk::Files::Journals, FullDisk::Files::DataFiles}) {
        FullDisk disk;
        // The connection goes through the full disk from here on.
        dm->disconnectDatabase();
        dm->connectDatabase();
        ASSERT_TRUE(ledger()->open());
        const int before = int(storedEntries(dm->db()).size());
        folder.messages.clear();

        RecordSet* rs = ledger();
        ASSERT_TRUE(rs->append());
        rs->setValue(QStringLiteral("ActDate"), QDate(2030, 5, 6));
        rs->setValue(QStringLiteral("TypeID"), QStringLiteral("101"));
        rs->setValue(QStringLiteral("TypeID2"), QStringLiteral("200"));
        rs->setValue(QStringLiteral("RelateTypeID"), QStringLiteral("102"));
        rs->setValue(QStringLiteral("OutAmount"), QVariant::fromValue(M(88.8)));
        rs->setValue(QStringLiteral("Mark"), QStringLiteral("转到工资卡"));
        disk.full(where);
        EXPECT_FALSE(rs->post());

        ASSERT_EQ(folder.messages.count(), 1) << int(where);
        EXPECT_EQ(folder.messages.last().title, QStringLiteral("错误"));
        EXPECT_TRUE(folder.messages.last().text.startsWith(QStringLiteral("磁盘空间不足，刚才的修改没有保存！")))
            << qPrintable(folder.messages.last().text);
        EXPECT_TRUE(rs->isEditing());
        EXPECT_EQ(rs->text(QStringLiteral("Mark")), QStringLiteral("转到工资卡"));
        EXPECT_EQ(rs->money(QStringLiteral("OutAmount")), M(88.8));

        disk.freed();
        EXPECT_EQ(storedEntries(dm->db()).size(), before);
        EXPECT_TRUE(rs->post());
        EXPECT_EQ(storedEntries(dm->db()).size(), before + 2); // the transfer and its partner
        EXPECT_TRUE(ledgerInvariantsHold(dm->db()));
    }
}
