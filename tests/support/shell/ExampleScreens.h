#pragma once

// The example screens library's registration function, composed the way
// app/main.cpp composes the real screens libraries.

#include "shell/screenkit/ScreenRegistration.h"

// The view the example screen takes.
inline constexpr TViewEnum kExampleScreenView = TViewEnum::Drawings;

void RegisterExampleScreens(const TScreenRegistration& screens);
