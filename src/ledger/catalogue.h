#pragma once
// The catalogue of the current user (AC_Type with the shared rows of user 0):
// listing, creation with the next free code, renaming, retirement and moving
// a member to another place in its class.

#include "writeresult.h"

#include <QString>

class DataModule;

class Catalogue {
public:
    explicit Catalogue(DataModule* dm) : dm_(dm) {}

    // The rows in the scratch query lastResult, ordered by TypeID. Without a
    // class: every row in normal use (classes included, system members not);
    // with a class: its members, system members included.
    bool list(const QString& classCode = QString());

    // Why create made nothing.
    enum class Refusal { None, SameName, Full, BadName, Failed };

    // The message for a name the catalogue may not hold (TextRules: its
    // column's length, no control characters, no space at either end);
    // empty when it may be stored.
    static QString nameProblem(const QString& name);

    // A new member of class c named name; returns its code, or empty text when
    // nothing was created ("已有同名的分类名称，此次操作无效！" or
    // "分类已满，无法新增分类！" was shown).
    QString create(const QString& name, const QString& classCode, bool flag);
    // As create, but shows no box: *refusal says why nothing was created, for
    // a caller that creates many (an import) and tells the user once.
    QString createQuietly(const QString& name, const QString& classCode, bool flag, Refusal* refusal);
    // The box's text for a refusal the user is told of; empty for None and
    // Failed (the statement routine reports a failed statement).
    static QString messageOf(Refusal refusal);

    // Renames code (and sets its flag); false after the box of a name it may
    // not hold or of a duplicate name.
    bool rename(const QString& code, const QString& name, bool flag);

    // Retires code: hidden everywhere, its rows and entries kept, never reused.
    bool retire(const QString& code);
    // Retires code and drops an account's bank details (AC_Info), in one unit of work.
    bool remove(const QString& code);

    // Whether member source may move in front of target: a class never
    // moves, and a member stays in its class.
    static WriteResult movable(const QString& source, const QString& target);
    // Moves member source in front of member target of its class and
    // renumbers the members in between (their codes as codeAfterMove gives
    // them), re-keying every table that refers to them, in one unit of work.
    WriteResult renumber(const QString& source, const QString& target);
    // The code of a member after member a moved in front of member b (same class).
    static QString codeAfterMove(const QString& code, int a, int b);

private:
    // Re-keys code from to to within class classCode in every table that
    // refers to it and in the catalogue (inside the caller's unit of work).
    bool rekey(const QString& classCode, const QString& from, const QString& to);

    DataModule* dm_;
};
