/*
 * Builds five screens and hands each to the host in the same three steps: make the frame, take a
 * reference to its controller, move the frame in under its view value. The host receives the frame
 * as an owning pointer and the controller as a plain reference into it.
 */
#include "screens/files/schedules/OperatingScheduleScreens.h"

#include "screens/files/schedules/NewOperatingSchedule.h"
#include "screens/files/schedules/NewTieredCost.h"
#include "screens/files/schedules/OperatingSchedules.h"
#include "screens/files/schedules/ViewEditOperatingSchedule.h"
#include "screens/files/schedules/ViewEditTieredCost.h"

void RegisterOperatingScheduleScreens(const TScreenRegistration& screens, IFileScreenApplication& files,
                                      QObject* filesObject)
{
    auto list = std::make_unique<TOperatingSchedules>(screens.context, files);
    // Qt deletes child objects after the parent's own destructor body, which here has already
    // dropped the list's controller.
    filesObject->setParent(list.get());
    // The reference is taken before the move, which empties the pointer. The frame itself stays
    // where it is, so the reference stays good.
    auto& listController = list->Controller();
    screens.host.AddScreen(TViewEnum::OperatingSchedules, std::move(list), listController);

    // The one screen here that is made without files.
    auto create = std::make_unique<TNewOperatingSchedule>(screens.context);
    auto& createController = create->Controller();
    screens.host.AddScreen(TViewEnum::NewOperatingSchedule, std::move(create), createController);

    auto edit = std::make_unique<TViewEditOperatingSchedule>(screens.context, files);
    auto& editController = edit->Controller();
    screens.host.AddScreen(TViewEnum::ViewEditOperatingSchedule, std::move(edit), editController);

    auto newCost = std::make_unique<TNewTieredCost>(screens.context, files);
    auto& newCostController = newCost->Controller();
    screens.host.AddScreen(TViewEnum::NewTieredCost, std::move(newCost), newCostController);

    auto editCost = std::make_unique<TViewEditTieredCost>(screens.context, files);
    auto& editCostController = editCost->Controller();
    screens.host.AddScreen(TViewEnum::ViewEditTieredCost, std::move(editCost), editCostController);
}
