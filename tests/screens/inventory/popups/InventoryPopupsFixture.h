#pragma once

// An open file for the inventory popups over a real parent: a screen test
// context with loaded settings, a program whose "IBF_AreaType" value list is
// unsorted, the schedules "Office" (1000 h), "Two shifts" (2000 h) and "Half
// year" (4380 h), and the areas "Kitchen" (1000 h, items at 1000, 1000, 1500
// and none) and "Office". Screenshots go to $QERN_SCREENSHOTS when set.

#include "ScreenTestContext.h"
#include "TypeOver.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "shell/screenkit/PopupHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWidget>

struct InventoryPopupsFile {
    TScreenTestContext kit;
    TIBF_File* file = nullptr;
    TIBF_Area* kitchen = nullptr;
    TIBF_Area* office = nullptr;
    QWidget parent;
    int closed = 0;

    InventoryPopupsFile() : m_locale(QLocale())
    {
        QLocale::setDefault(QLocale::c());
        auto* manager = kit.database.ObjectManager();
        kit.application.settings = manager->Save(std::make_unique<TQXSettings>());
        kit.application.CheckAnchorObject();

        auto owned = std::make_unique<TIBF_File>();
        auto* program = new TIBF_Program;
        program->SetValueListValues(QStringLiteral(
            R"({"items":[{"ValueListTypeName":"IBF_AreaType","Values":["Office","Kitchen","Basement"]}]})"));
        owned->SetProgram(program);
        auto* client = new TIBF_ClientInfo;
        client->SetCompany(QStringLiteral("Acme Bakery"));
        client->SetFile(owned.get());
        owned->SetClientInfo(client);
        owned->SetDefault_Operating_Schedule(2000.0);
        for (const auto& [name, hours] : {std::pair{QStringLiteral("Office"), 1000.0},
                                          {QStringLiteral("Two shifts"), 2000.0},
                                          {QStringLiteral("Half year"), 4380.0}}) {
            auto* schedule = new TIBF_OperatingSchedule;
            schedule->SetName(name);
            schedule->SetHoursPerYear(hours);
            schedule->SetFile(owned.get());
            owned->Operating_Schedules().Add(schedule);
        }
        kitchen = AddArea(owned.get(), QStringLiteral("Kitchen"));
        kitchen->SetAreaType(QStringLiteral("KITCHEN"));
        kitchen->SetWidth(10.0);
        kitchen->SetDepth(12.5);
        kitchen->SetDefault_Operating_Schedule(1000.0);
        for (const Nullable<double>& hours :
             {Nullable<double>(1000.0), Nullable<double>(1000.0), Nullable<double>(1500.0), Nullable<double>()}) {
            auto* item = new TIBF_AreaItem;
            item->SetName(QStringLiteral("Item %1").arg(kitchen->AreaItems().Count()));
            item->SetOperating_Schedule(hours);
            item->SetArea(kitchen);
            kitchen->AreaItems().Add(item);
        }
        office = AddArea(owned.get(), QStringLiteral("Office"));
        file = manager->Save(std::move(owned));
        kit.application.AnchorObject()->TransferFiles().Add(file);
        manager->SaveOrUpdate(kit.application.AnchorObject());
        manager->Flush();
        kit.application.currentFile = file;
        kit.application.lastFileStageID = 2;

        parent.resize(1024, 700);
        parent.show();
    }
    ~InventoryPopupsFile() { QLocale::setDefault(m_locale); }
    InventoryPopupsFile(const InventoryPopupsFile&) = delete;
    InventoryPopupsFile& operator=(const InventoryPopupsFile&) = delete;

    // Counts OnClose and presents the popup over the parent.
    template <typename Popup>
    void Open(Popup& popup)
    {
        popup.OnClose = [this](TPopupHost*) { ++closed; };
        popup.Present(&parent);
    }

    void Screenshot(const QString& name)
    {
        const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QApplication::processEvents();
        parent.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name);
    }

private:
    static TIBF_Area* AddArea(TIBF_File* owner, const QString& name)
    {
        auto* area = new TIBF_Area;
        area->SetName(name);
        area->SetCompareID(QUuid::createUuid());
        area->SetFile(owner);
        owner->Areas().Add(area);
        return area;
    }

    QLocale m_locale;
};
