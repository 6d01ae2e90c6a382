#pragma once
// Records the sounds played.

#include "isoundplayer.h"

#include <QStringList>

class FakeSound : public ISoundPlayer {
public:
    void play(const QString& path) override { played << path; }
    QStringList played;
};
