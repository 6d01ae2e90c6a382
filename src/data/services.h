#pragma once
// What the data layer needs from the desktop, as small interfaces. The
// widget layer provides the real ones (message boxes, sound, skins, file
// dialogs); tests provide fakes that answer and record every question.

#include "idesktop.h"
#include "ifiledialog.h"
#include "imessagebox.h"
#include "iskinengine.h"
#include "isoundplayer.h"
