/*
 * Adds the example screen to the host under kExampleScreenView.
 */
#include "ExampleScreens.h"

#include "Example.h"

void RegisterExampleScreens(const TScreenRegistration& screens)
{
    auto frame = std::make_unique<TExample>(screens.context);
    // Taken before the move below empties frame.
    TControllerExample& controller = frame->Controller();
    screens.host.AddScreen(kExampleScreenView, std::move(frame), controller);
}
