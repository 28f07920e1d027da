/*
 * Stands in for the two screens' views and builds the stored data behind them, so that controllers
 * can be tested by reading plain fields. A controller calls a fake view, which keeps the latest
 * values it was given; the test then compares them. The fixture saves settings, anchor, program
 * and file in the order in which they depend on each other, and shares its context with the fake
 * file operations. Tests that switch screens call FinishSwitch before checking, and ReloadFile to
 * see what was really stored.
 */
#pragma once

// The File Overview and the Mark File as Done screen without a display: a
// screen test context with a settings row, the anchor and one open file of a
// program (client "Riverside Dental"), the fake file operations of Home's
// tests, and recording views.

#include "ScreenTestContext.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "screens/files/home/HomeFixture.h"
#include "screens/files/overview/CaseCompleteView.h"
#include "screens/files/overview/CaseDataView.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QWidget>
#include <map>

// Records the last value of each kind and draws nothing, so an earlier call of the same kind is
// overwritten. Only the header initialisation is counted.
class TFakeCaseDataView : public ICaseDataView {
public:
    void InitializeToolHeader() override { ++toolHeaderInitialized; }
    void ShowReadOnly(bool value) override { readOnly = value; }
    void ShowSideBar(const TCaseDataSideBarVisibility& value) override { sideBar = value; }
    void ShowHeader(const TCaseDataHeader& value) override { header = value; }
    void ShowTiles(const TCaseDataTiles& value) override { tiles = value; }
    void ShowToDoRows(const std::vector<TToDoRow>& value) override { rows = value; }
    // Matches the row's own index field, not its place in the vector: with rows of index 4 and 7,
    // a call with 7 changes the second. An unknown index changes nothing.
    void SetToDoRowStruck(int index, bool struck) override
    {
        for (TToDoRow& row : rows)
            if (row.index == index)
                row.completed = struck;
    }
    void ShowToDoEditor(const QString& text) override
    {
        editorShown = true;
        editorText = text;
    }
    void ShowToDoList() override { editorShown = false; }
    QString ToDoEditorText() const override { return editorText; }
    void SetAddToDoEnabled(bool value) override { addToDoEnabled = value; }
    QWidget* PopupParent() override { return &parent; }

    int toolHeaderInitialized = 0;
    bool readOnly = false;
    TCaseDataSideBarVisibility sideBar;
    TCaseDataHeader header;
    TCaseDataTiles tiles;
    std::vector<TToDoRow> rows;
    bool editorShown = false;
    QString editorText;
    bool addToDoEnabled = false;
    QWidget parent;
};

class TFakeCaseCompleteView : public ICaseCompleteView {
public:
    void InitializeToolHeader() override { ++toolHeaderInitialized; }
    void ShowClient(const QString& value, const QStringList& lines) override
    {
        title = value;
        details = lines;
    }
    void ShowIssues(const QString& text, const QColor& color) override
    {
        issues = text;
        issuesColor = color;
    }
    void SetMarkAsDoneEnabled(bool enabled) override { markAsDoneEnabled = enabled; }
    int toolHeaderInitialized = 0;
    bool markAsDoneEnabled = false;
    QString title;
    QStringList details;
    QString issues;
    QColor issuesColor;
};

class CaseDataFixture {
public:
    // m_locale is declared before kit and files, so it holds the previous default locale before
    // the body switches to the C locale, and kit exists when files takes it.
    CaseDataFixture() : m_locale(QLocale()), files(kit)
    {
        QLocale::setDefault(QLocale::c());
        auto* manager = kit.database.ObjectManager();
        kit.application.settings = manager->Save(std::make_unique<TQXSettings>());
        manager->Flush();
        // Run once the settings row is stored, and needed before the anchor is used below to take
        // the file.
        kit.application.CheckAnchorObject();
        program = manager->Save(std::make_unique<TIBF_Program>());
        program->SetTitle(QStringLiteral("Small Business Lighting"));
        file = new TIBF_File;
        file->SetFileID(QStringLiteral("F-1001"));
        file->SetFileState(TEnumFileState::InProgress);
        file->SetProgram(program);
        auto* client = new TIBF_ClientInfo;
        client->SetCompany(QStringLiteral("Riverside Dental"));
        client->SetStreetAddress1(QStringLiteral("12 Harbor Road"));
        client->SetCity(QStringLiteral("Springfield"));
        client->SetZip(QStringLiteral("12345"));
        client->SetPhoneCell(QStringLiteral("555-0100"));
        // Client and file are linked from both sides, so either can be reached from the other.
        client->SetFile(file);
        file->SetClientInfo(client);
        // The file is not saved on its own: it joins the anchor's files and is stored with
        // SaveAnchor.
        kit.application.anchor->TransferFiles().Add(file);
        kit.application.SaveAnchor();
        kit.application.currentFile = file;
    }
    // Withdraws the current file while the kit still exists, then restores the locale that was in
    // force before the fixture.
    ~CaseDataFixture()
    {
        kit.application.currentFile = nullptr;
        QLocale::setDefault(m_locale);
    }

    // Runs the presentation's wait steps (Qt timers) until the switch has ended.
    void FinishSwitch()
    {
        // Gives up after 1000 rounds of at least a millisecond each, so a stuck switch cannot hang
        // the test; the checks that follow then see the unfinished state.
        for (int i = 0; i < 1000 && kit.presentation.IsWaitSwitchUnderWay(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        kit.scheduler.RunAll();
    }

    // The file as the database holds it, read afresh.
    TIBF_File* ReloadFile()
    {
        // The id is copied before the clear, because the old file pointer must not be used after
        // it. The fixture's entity pointers are then fetched again; any that a test took earlier,
        // such as the client, are not. If the file is gone, file, program and currentFile all
        // become null.
        const QUuid id = file->ID();
        kit.database.ClearObjectManager();
        file = kit.database.ObjectManager()->Find<TIBF_File>(id);
        program = file ? file->Program() : nullptr;
        kit.application.settings = kit.database.ObjectManager()->FindFirst<TQXSettings>();
        kit.application.anchor = kit.database.ObjectManager()->FindFirst<TIBF_UserExtension>();
        kit.application.currentFile = file;
        return file;
    }

private:
    QLocale m_locale;

public:
    TScreenTestContext kit;
    TFakeFileScreenApplication files;
    TIBF_Program* program = nullptr;
    TIBF_File* file = nullptr;
};
