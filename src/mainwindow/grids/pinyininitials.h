#pragma once
// The initials of the pinyin readings of Chinese text ("享受美食" -> "xsms"),
// so that a list can be picked from by typing the first letters of a name.
// Covers the common characters (the GB2312 first level); a character with
// two common readings (行, 长, 重 ...) matches either initial.

#include <QString>

class PinyinInitials {
public:
    // The initial of each character of text: a letter for a known Chinese
    // character, the character itself in lower case otherwise.
    static QString of(const QString& text);
    // True when typed (letters, digits or Chinese, any case) matches the
    // initials of name from its start, or name contains typed as written.
    static bool matches(const QString& name, const QString& typed);
    // How well typed matches name: 0 none, 1 contained, 2 initials from the
    // start, 3 the name starts with typed.
    static int score(const QString& name, const QString& typed);
};
