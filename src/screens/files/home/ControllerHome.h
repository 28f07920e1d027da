#pragma once

// Home: every file on the device, the most recently changed first, with a
// filter, the counts line, and per file "View File", "Directions" and (for a
// file created here and never uploaded) "Delete". The side bar leads to the
// account and synchronization screens and counts the files marked done.
//
// A file whose Configuration does not read (its stage is not known) does not
// open from Home: the box says so, what still works and that a synchronization
// brings the server's copy. The last synchronization's notice names the files
// stopped runs left on the server only, read from the last run in the stored
// log (LastRunOnServerOnlyText); every run's end whose download did not go
// through names them again with its own (StillOnServerOnlyText), so the notice
// lasts, whatever runs stop or fail between, until a download brings them
// back.

#include "screens/files/FileScreenApplication.h"
#include "screens/files/home/HomeDocumentCounts.h"
#include "screens/files/home/HomeView.h"
#include "services/ItemLookup.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

#include <QHash>
#include <QUuid>

class TIBF_File;

// The names of the row buttons, as the list reports them.
inline const QString kHomeButtonViewFile = QStringLiteral("ButtonRight");
inline const QString kHomeButtonDirections = QStringLiteral("ButtonMiddleRight");
inline const QString kHomeButtonDelete = QStringLiteral("ButtonMiddleLeft");

// Said under the last synchronization's time while a later one's end is not
// stored yet (the data file held by another program at its end).
QString LastSyncNotStoredText(TDateTime end);

class TControllerHome : public TViewControllerBaseImpl {
public:
    TControllerHome(IHomeView& view, TScreenContext context, IFileScreenApplication& files);
    ~TControllerHome() override;

    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    bool CanGoBackView() override { return false; }
    void BackFromModalView(QObject* returnValue) override;

    // User actions, forwarded by the frame.
    void DoFilterChange(const QString& text);
    void DoClearFilterClick();
    // rowIndex: the row's place in the list shown; button: the button's name.
    void DoOnButtonClick(int rowIndex, const QString& button);
    void DoSyncClick();
    void DoAccountClick();
    void DoNewFileClick();

    const TItemLookup<TIBF_File>& Lookup() const { return m_itemLookup; }
    // How many summaries were computed since the controller was made.
    int SummariesComputed() const { return m_summariesComputed; }

private:
    void IntializeLookupList();
    void UpdateListView();
    void UpdateFileCount();
    void UpdateBadge();
    QString GetFileLookupText(TIBF_File* file);
    QString GetFileSummary(TIBF_File* file);
    // The row's text from its counts (the open to-dos added), kept for the file.
    QString Summarized(TIBF_File* file, THomeFileSummaryCounts& counts, double lastModified);
    void DoDeleteFile(const QUuid& fileId);
    void DoShowFileOverview();
    void DoShowClientInfo();
    TIBF_File* FindListedFile(const QUuid& fileId) const;

    IHomeView& m_view;
    TScreenContext m_context;
    IFileScreenApplication& m_files;
    TItemLookup<TIBF_File> m_itemLookup;
    QString m_filterText;
    // A summary costs a measures engine: kept per file while its last change stays.
    struct TCachedSummary {
        double lastModified = 0;
        QString text;
    };
    QHash<QUuid, TCachedSummary> m_summaries;
    THomeDocumentCountsStore m_documentCounts;
    int m_summariesComputed = 0;
    TPostedWork m_posted; // last member: dropped first, so no posted work outlives the rest
};
