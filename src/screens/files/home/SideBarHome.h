#pragma once

// Home's side bar: the account and synchronization buttons (the latter with
// the badge counting the files marked done), the hidden new-file button, the
// date and time of the last synchronization (as stored, with a word on a
// later one the data file has not taken yet) and the small logo.

#include "shell/window/Sidebars.h"

class QLabel;

class TSideBarHome : public TSidebar {
public:
    explicit TSideBarHome(QWidget* owner = nullptr);

    TQuendraImageButton* btnAccount;
    TQuendraImageButton* btnSync;
    TQuendraImageButton* btnNewFile;
    QLabel* lblBadgeBackground;
    QLabel* lblBadgeText;
    QLabel* Label1;
    QLabel* lblLastSyncDate;
    QLabel* lblLastSyncTime;
    // Shown while a later synchronization's end is not stored yet.
    QLabel* lblLastSyncNotStored;

    void SetBadge(const QString& text, bool visible);
};
