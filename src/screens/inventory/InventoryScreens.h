#pragma once

// The inventory screens library's registration: the inventory screen's frame
// (with its controller) on the ListViewDisplay page of the main window.

#include "shell/screenkit/ScreenRegistration.h"

class TQXApplication;

void RegisterInventoryScreens(const TScreenRegistration& screens, TQXApplication& application);
