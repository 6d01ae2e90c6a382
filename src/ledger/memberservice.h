#pragma once
// What every service over a member's own records starts from: the data
// module it writes through and whose records they are.

#include <QObject>

class DataModule;

class MemberService : public QObject {
    Q_OBJECT
public:
    // The member whose records the calls read and write.
    int user() const;
    DataModule& dataModule() const { return dm_; }

protected:
    // user 0: whoever is signed in at the time of each call.
    MemberService(DataModule& dm, int user, QObject* parent);

    DataModule& dm_;

private:
    int user_;
};
