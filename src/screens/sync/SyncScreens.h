#pragma once

// The synchronization screens library's registration: the Synchronize screen.

#include "shell/screenkit/ScreenRegistration.h"

class TQXApplication;

void RegisterSyncScreens(const TScreenRegistration& screens, TQXApplication& application);
