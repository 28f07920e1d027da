#pragma once

// The file screens library's registration function: app/main.cpp calls it
// with the application object, whose file operations the screens use.

#include "shell/screenkit/ScreenRegistration.h"

class TQXApplication;

void RegisterFileScreens(const TScreenRegistration& screens, TQXApplication& application);
