/*
 * Stands in for the application's selection in tests, which can set it through the interface or
 * write the public fields directly.
 */
#pragma once

// A current selection held in plain fields.

#include "shell/screenkit/CurrentSelection.h"

class TFakeSelection : public ICurrentSelection {
public:
    TIBF_File* CurrentFile() const override { return file; }
    void SetCurrentFile(TIBF_File* value) override
    {
        file = value;
        // Setting a file, even the same one, drops the index to -1, while area, area item and
        // proposal ID stay. Writing the file field directly skips this reset.
        proposalIndex = -1;
    }
    TIBF_Area* CurrentArea() const override { return area; }
    void SetCurrentArea(TIBF_Area* value) override { area = value; }
    TIBF_AreaItem* CurrentAreaItem() const override { return areaItem; }
    void SetCurrentAreaItem(TIBF_AreaItem* value) override { areaItem = value; }
    int CurrentProposalIndex() const override { return proposalIndex; }
    void SetCurrentProposalIndex(int value) override { proposalIndex = value; }
    QString CurrentProposalID() const override { return proposalID; }
    void SetCurrentProposalID(const QString& value) override { proposalID = value; }

    // The pointers are not owned: nothing here deletes them.
    TIBF_File* file = nullptr;
    TIBF_Area* area = nullptr;
    TIBF_AreaItem* areaItem = nullptr;
    int proposalIndex = -1;
    QString proposalID;
};
