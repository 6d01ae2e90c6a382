#pragma once
// Test doubles for the desktop interfaces: every question is recorded and
// answered without a window.

#include "fakedesktop.h"
#include "fakefiledialog.h"
#include "fakemessagebox.h"
#include "fakeskins.h"
#include "fakesound.h"
