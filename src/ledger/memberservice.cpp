#include "memberservice.h"

#include "datamodule.h"

MemberService::MemberService(DataModule& dm, int user, QObject* parent) : QObject(parent), dm_(dm), user_(user) {}

int MemberService::user() const { return user_ ? user_ : dm_.currentUserId(); }
