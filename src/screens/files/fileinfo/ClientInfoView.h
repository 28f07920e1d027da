#pragma once

// What the Client info screen's controller says to its frame.

#include "screens/files/fileinfo/GeneratedDetailView.h"

#include <QString>

class IClientInfoView : public IGeneratedContentView {
public:
    // The header shows the client (title "Client", subtitle the company),
    // then this title.
    virtual void ShowClientHeader(const QString& title) = 0;
};
