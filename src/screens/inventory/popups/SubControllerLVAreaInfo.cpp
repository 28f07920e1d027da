/*
 * Edits an area entity from a form, creating the entity first when the opener gave none.
 * CreateFrame fills the form from the area, or from the proposed name and the file's default
 * schedule, and ShowArea remembers the schedule shown as the old one. DoDone checks the name,
 * creates the area if needed and saves; ModifyArea then copies the form into the entity, compares
 * the schedule with the remembered one and may pass it on to the items, and a second save follows.
 * ShowArea therefore has to run before ModifyArea.
 */
#include "screens/inventory/popups/SubControllerLVAreaInfo.h"

#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraEdit.h"
#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/TextFormats.h"
#include "screens/inventory/popups/SubViewFrmLVAreaInfo.h"
#include "services/CaseHelpers.h"
#include "services/CountUnits.h"
#include "services/FileStates.h"
#include "services/NullableDoubleText.h"
#include "shell/detailview/OperatingScheduleUXHelper.h"
#include "shell/screenkit/PromptService.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// Collects the file's schedules as plain pointers without taking ownership; a null file gives an
// empty list.
TOperatingScheduleUXHelper::TSchedules SchedulesOf(TIBF_File* file)
{
    TOperatingScheduleUXHelper::TSchedules schedules;
    if (file)
        for (TIBF_OperatingSchedule* schedule : file->Operating_Schedules())
            schedules << schedule;
    return schedules;
}

} // namespace

TSubControllerLVAreaInfo::TSubControllerLVAreaInfo(TScreenContext context)
    : TPopupHost(TPopupCoverAction::Cancel), m_context(context), m_dto(std::make_unique<TSubControllerLVAreaInfoDTO>())
{ }

TSubControllerLVAreaInfo::~TSubControllerLVAreaInfo() = default;

TIBF_File* TSubControllerLVAreaInfo::CurrentFile() const { return m_context.application.CurrentFile(); }

QWidget* TSubControllerLVAreaInfo::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmLVAreaInfo(cover);
    TIBF_File* file = CurrentFile();
    // The types have to be in the combo box before ShowArea runs, since it looks for the area's
    // type among the items.
    FillAreaTypes(file);
    ShowArea(file);

    const TOperatingScheduleUXHelper::TSchedules schedules = SchedulesOf(file);
    QComboBox* combo = m_view->cbOperatingSchedules();
    TQuendraEdit* hours = m_view->edtHoursPerYear();
    // Typing picks the schedule of exactly those hours; the pick must not write the edit back.
    QObject::connect(hours, &QLineEdit::textEdited, Receiver(), [schedules, combo, hours] {
        const QSignalBlocker blocker(combo);
        TOperatingScheduleUXHelper::OperatingScheduleValueEditorChange(schedules, combo, hours);
    });
    // Both handlers are connected after ShowArea has filled the combo box and the edit, so the
    // first fill does not run them. Each holds its own copy of the schedule list as it was on
    // opening.
    QObject::connect(combo, &QComboBox::currentIndexChanged, Receiver(), [schedules, combo, hours] {
        TOperatingScheduleUXHelper::OperatingScheduleComboboxChange(schedules, combo, hours);
    });
    ConnectButtons(m_view->btnDone(), m_view->btnCancel());
    return m_view;
}

void TSubControllerLVAreaInfo::FillAreaTypes(TIBF_File* file)
{
    bool isManualEntry = false;
    QStringList types = GetValueListValues(file ? file->Program() : nullptr, kAreaTypeValueList, isManualEntry);
    types.sort();
    m_view->cbAreaType()->addItems(types);
    // Filling an empty combo box can make its first item current. Clearing that keeps a type
    // nobody chose from being shown, and from being stored by ModifyArea.
    m_view->cbAreaType()->setCurrentIndex(-1);
    // Disabled just when there is nothing to pick and the value list does not allow manual entry.
    m_view->cbAreaType()->setEnabled(isManualEntry || !types.isEmpty());
}

void TSubControllerLVAreaInfo::ShowArea(TIBF_File* file)
{
    const TOperatingScheduleUXHelper::TSchedules schedules = SchedulesOf(file);
    TIBF_Area* area = m_dto->area;
    if (area) {
        m_view->edtAreaName()->setText(area->Name());
        m_view->edtWidth()->setText(NullableDoubleToStr(area->Width()));
        m_view->edtDepth()->setText(NullableDoubleToStr(area->Depth()));
        m_view->edtHeight()->setText(NullableDoubleToStr(area->Height()));
        m_view->lblSquareFootage()->setText(area->SquareFeet() ? qern::FloatToStr(*area->SquareFeet()) : QString());
        QComboBox* types = m_view->cbAreaType();
        // Case is ignored in the match, but Done stores the list's spelling: an area typed
        // "OFFICE" becomes "Office" if the list has it so. With no match the index stays -1, and
        // ModifyArea then leaves the area's type alone.
        for (int i = 0; i < types->count(); ++i)
            if (types->itemText(i).compare(area->AreaType(), Qt::CaseInsensitive) == 0) {
                types->setCurrentIndex(i);
                break;
            }
        m_view->lblAreaCount()->setText(QString::number(qern::services::AreaFactor(*area)));
        m_oldOperatingScheduleValue = area->Default_Operating_Schedule();
        TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(m_view->cbOperatingSchedules(),
                                                                       m_view->edtHoursPerYear(), schedules,
                                                                       area->Default_Operating_Schedule(), true);
    } else {
        m_view->edtAreaName()->setText(m_dto->areaName);
        m_view->lblAreaCount()->setText(QStringLiteral("1"));
        // An empty old value makes ModifyArea return before its question, since an area just made
        // has no items on an earlier schedule.
        m_oldOperatingScheduleValue.reset();
        TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(
            m_view->cbOperatingSchedules(), m_view->edtHoursPerYear(), schedules,
            file ? file->Default_Operating_Schedule() : Nullable<double>(), true);
    }
    // Read after either branch has filled the combo box, because the question in ModifyArea quotes
    // this name as the old schedule.
    m_oldOperatingScheduleName = m_view->cbOperatingSchedules()->currentText();
}

// Needs a non-null file, which DoDone checks first. The area being edited is skipped, so keeping
// its own name passes; for a new area there is none to skip.
bool TSubControllerLVAreaInfo::IsNameUnique(TIBF_File* file, const QString& name) const
{
    for (TIBF_Area* other : file->Areas())
        if (other != m_dto->area && IsAreaNotDeleted(other) && other->Name() == name)
            return false;
    return true;
}

bool TSubControllerLVAreaInfo::DoDone()
{
    TIBF_File* file = CurrentFile();
    if (!file)
        throw qern::Exception(QStringLiteral("No file is open; nothing was saved."));
    if (!IsNameUnique(file, m_view->edtAreaName()->text())) {
        m_context.prompts.ShowMessage(kNotUniqueText);
        return false;
    }
    // Keeping the new area in the data object hands it to the opener through AreaInfoResultArea,
    // and a repeated Done edits this area instead of creating another.
    if (!m_dto->area)
        m_dto->area = CreateArea(file);
    // This first save covers the area before the form's values go in; the same two calls after
    // ModifyArea store the edits.
    m_context.application.UpdateHash(file, false, true);
    m_context.application.SaveAnchor();

    ModifyArea(m_dto->area);

    m_context.application.UpdateHash(file, false, true);
    m_context.application.SaveAnchor();
    return true;
}

// The file's list and the area's link to the file are set while the unique pointer still owns the
// area. Ownership then moves into Save, and callers must go on with the pointer that Save returns.
TIBF_Area* TSubControllerLVAreaInfo::CreateArea(TIBF_File* file)
{
    auto area = std::make_unique<TIBF_Area>();
    area->SetCompareID(qern::NewGuid());
    file->Areas().Add(area.get());
    area->SetFile(file);
    InitializeNewAreaHistory(area.get(), m_context.application.GetLastFileStageID());
    return m_context.database.ObjectManager()->Save(std::move(area));
}

void TSubControllerLVAreaInfo::ModifyArea(TIBF_Area* area)
{
    area->SetName(m_view->edtAreaName()->text());
    area->SetWidth(StrToNullableDouble(NumberTextOf(m_view->edtWidth())));
    area->SetDepth(StrToNullableDouble(NumberTextOf(m_view->edtDepth())));
    area->SetHeight(StrToNullableDouble(NumberTextOf(m_view->edtHeight())));
    if (m_view->cbAreaType()->currentIndex() >= 0)
        area->SetAreaType(m_view->cbAreaType()->currentText());
    m_context.application.UpdateHash(area, false, true);

    Nullable<double> hours;
    // Without usable hours the area loses its default schedule, and its items keep theirs because
    // the question below is not reached.
    if (!TOperatingScheduleUXHelper::TryGetValueFromEdit(m_view->edtHoursPerYear(), hours)) {
        area->SetDefault_Operating_Schedule(std::nullopt);
        return;
    }
    area->SetDefault_Operating_Schedule(hours);
    // The question needs an old default and a different new one: 2000 to 2000 returns here, as
    // does an area that had no default, while 2000 to 3500 goes on.
    if (!m_oldOperatingScheduleValue || *m_oldOperatingScheduleValue == *hours)
        return;
    const double oldValue = *m_oldOperatingScheduleValue;
    const QString question
        = kScheduleChangedText.arg(m_oldOperatingScheduleName, qern::FloatToStr(oldValue),
                                   m_view->cbOperatingSchedules()->currentText(), qern::FloatToStr(*hours));
    // Answering no keeps the new default already set on the area and leaves the items alone. After
    // yes with an old default of 2000, items at 2000 move to the new value and an item at 1800
    // stays.
    if (!m_context.prompts.ConfirmYesNo(question))
        return;
    // Only the items that followed the old default (an item without a schedule counts as 0).
    for (TIBF_AreaItem* item : area->AreaItems())
        if (item->Operating_Schedule().value_or(0) == oldValue)
            item->SetOperating_Schedule(area->Default_Operating_Schedule());
}
