#pragma once

// What the assessor has selected: the file, area and item being worked on and
// the proposal open on the proposal screens. The application object owns it;
// controllers read and set it through this interface and keep no entity
// pointer of their own across a screen switch.

#include <QString>

class TIBF_File;
class TIBF_Area;
class TIBF_AreaItem;

class ICurrentSelection {
public:
    virtual ~ICurrentSelection() = default;

    virtual TIBF_File* CurrentFile() const = 0;
    // A new file also forgets the open proposal (index -1).
    virtual void SetCurrentFile(TIBF_File* value) = 0;
    virtual TIBF_Area* CurrentArea() const = 0;
    virtual void SetCurrentArea(TIBF_Area* value) = 0;
    virtual TIBF_AreaItem* CurrentAreaItem() const = 0;
    virtual void SetCurrentAreaItem(TIBF_AreaItem* value) = 0;
    // -1 when no proposal is open.
    virtual int CurrentProposalIndex() const = 0;
    virtual void SetCurrentProposalIndex(int value) = 0;
    virtual QString CurrentProposalID() const = 0;
    virtual void SetCurrentProposalID(const QString& value) = 0;
};
