/*
 * Builds the proposals screen's frame with its own context over the application and hands it to
 * the screen host.
 */
#include "screens/proposals/ProposalScreens.h"

#include "screens/proposals/ApplicationProposalScreenContext.h"
#include "screens/proposals/page/ProposalViewNew.h"
#include "shell/app/QXApplication.h"

void RegisterProposalScreens(const TScreenRegistration& screens, TQXApplication& application, quint16 port)
{
    auto frame = std::make_unique<TProposalViewNew>(
        screens.context, application, std::make_unique<TApplicationProposalScreenContext>(application), port);
    // Fetched before the move below, which leaves frame null while the controller goes on living
    // with the frame.
    TControllerProposalNew& controller = frame->Controller();
    screens.host.AddScreen(TViewEnum::EditProposalNew, std::move(frame), controller);
}
