/*
 * Finds or creates the open file's client, lends it to the generated editors and saves on leaving.
 * BeforeEnterView sets the client pointer that the later steps rely on; with no open file it stays
 * null, and they have nothing to edit or save. The pointer does not own the client.
 */
#include "screens/files/fileinfo/ControllerClientInfo.h"

#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "services/FileStates.h"
#include "shell/screenkit/PresentationController.h"

TControllerClientInfo::TControllerClientInfo(IClientInfoView& view, TScreenContext context,
                                             TDetailViewControllerFactory factory)
    : view(view), m_context(context), generatedView(std::move(factory))
{ }

void TControllerClientInfo::BeforeEnterView()
{
    client = nullptr;
    if (TIBF_File* file = m_context.application.CurrentFile()) {
        // A file without a client gets one, so there is something to edit.
        if (!file->ClientInfo()) {
            auto created = std::make_unique<TIBF_ClientInfo>();
            created->SetFile(file);
            // Linked through get() while created still holds the object; after the move into Save
            // it would be null.
            file->SetClientInfo(created.get());
            m_context.database.ObjectManager()->Save(std::move(created));
        }
        client = file->ClientInfo();
    }
    view.ShowClientHeader(kClientInfoTitle);
}

void TControllerClientInfo::AfterEnterView()
{
    if (!client)
        return;
    generatedView.Create(view, client, IsFileDone(m_context.application.CurrentFile()));
}

void TControllerClientInfo::BeforeLeaveView()
{
    if (!client)
        return;
    if (client->Company().isEmpty())
        client->SetCompany(kUnnamedClient);
    m_context.application.UpdateHash(m_context.application.CurrentFile(), false, true);
    m_context.application.SaveAnchor();
}

void TControllerClientInfo::AfterLeaveView()
{
    // The editors work on the client, so they go before the pointer to it is cleared.
    generatedView.Free();
    client = nullptr;
}

void TControllerClientInfo::BackClick() { m_context.presentation.BackWithWaitMessage(kStandardWaitText); }
