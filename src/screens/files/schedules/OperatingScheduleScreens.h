#pragma once

// Registers the operating schedule screens (list, new, view/edit) and the
// two tiered-cost screens. files: the application's side for the screens;
// filesObject (the same object) becomes a child of the first screen, so it
// lives as long as they do.

#include "shell/screenkit/ScreenRegistration.h"

class IFileScreenApplication;
class QObject;

void RegisterOperatingScheduleScreens(const TScreenRegistration& screens, IFileScreenApplication& files,
                                      QObject* filesObject);
