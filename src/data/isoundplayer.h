#pragma once
// The sounds of the program, as the data layer plays them.

#include <QString>

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // Plays the wave file asynchronously; a missing file or no sound device is silent.
    virtual void play(const QString& absolutePath) = 0;
};
