#pragma once
// One to eight random edits of a file's bytes, as the text-file fuzz tests
// make them: a byte changed, the end cut off, one of the tokens inserted,
// bytes lost, a piece of the file repeated. The generator is the caller's,
// seeded so that a failure can be replayed.

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

inline QByteArray mutatedBytes(QByteArray b, QRandomGenerator& random, const QList<QByteArray>& tokens)
{
    const int edits = 1 + int(random.bounded(8));
    for (int k = 0; k < edits && !b.isEmpty(); ++k) {
        const int at = int(random.bounded(b.size()));
        switch (random.bounded(5)) {
        case 0: b[at] = char(random.bounded(256)); break;
        case 1: b.truncate(at); break;
        case 2: b.insert(at, tokens.at(int(random.bounded(int(tokens.size()))))); break;
        case 3: b.remove(at, int(random.bounded(40))); break;
        case 4: b.insert(at, b.mid(int(random.bounded(b.size())), int(random.bounded(200)))); break;
        }
    }
    return b;
}
