#pragma once

// What Home's controller says to its frame.

#include "screens/files/home/HomeFileRow.h"

#include <vector>

class IHomeView {
public:
    virtual ~IHomeView() = default;

    // The tool header with the signed-in user.
    virtual void InitializeToolHeader() = 0;
    // Gives the list the file rows' look.
    virtual void SetUpList() = 0;
    // Replaces every row, in order.
    virtual void ShowFiles(const std::vector<THomeFileRow>& rows) = 0;
    virtual void ShowFileCount(const THomeFileCount& count) = 0;
    virtual void ShowBadge(const THomeBadge& badge) = 0;
    // The stored end of the last synchronization; notStored: what the side
    // bar says of a later end the data file has not taken yet (empty: none).
    virtual void ShowLastSync(const QString& date, const QString& time, const QString& notStored) = 0;
    // What the last synchronization left to say (files on the server only);
    // empty: nothing, and no notice shows.
    virtual void ShowSyncNotice(const QString& text) = 0;
    virtual void SetListEnabled(bool enabled) = 0;
    // Sets the filter box's text without reporting it back as a change.
    virtual void SetFilterText(const QString& text) = 0;
};
