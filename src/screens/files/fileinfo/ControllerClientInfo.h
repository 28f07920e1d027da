#pragma once

// Client info: the client of the open file (names, company, phones, e-mail,
// addresses) in editors generated from the client-info class mapping. The
// editors write straight into the client; leaving names an unnamed client
// "Unnamed Client" and saves.

#include "screens/files/fileinfo/ClientInfoView.h"
#include "screens/files/fileinfo/GeneratedDetailView.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

class TIBF_ClientInfo;

inline const QString kClientInfoTitle = QStringLiteral("Client info");
inline const QString kUnnamedClient = QStringLiteral("Unnamed Client");

class TControllerClientInfo : public TViewControllerBaseImpl {
public:
    TControllerClientInfo(IClientInfoView& view, TScreenContext context, TDetailViewControllerFactory factory = {});

    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;

    // User actions, forwarded by the frame.
    void BackClick();

    TIBF_ClientInfo* Client() const { return client; }
    TViewControllerBase* GeneratedViewController() const { return generatedView.Controller(); }

private:
    IClientInfoView& view;
    TScreenContext m_context;
    TIBF_ClientInfo* client = nullptr;
    TGeneratedDetailView generatedView;
};
