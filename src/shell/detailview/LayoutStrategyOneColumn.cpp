/*
 * Builds the lines of a detail view, each with a caption and an editor for one property, and keeps
 * editors, edited objects and validation markers in step. GenerateControls makes the line, has the
 * editor created and sets the marker. The Create functions place their widget, register it with
 * boEditorAdapter and load the value before they connect the change signal. An edit is converted,
 * stored through the adapter and followed by UpdateGroupStatus, while the Update functions carry
 * stored values back into editors with signals blocked. RegisterEditor copies the members
 * boInstance and currentGroup, so both must be set before an editor is created.
 */
#include "shell/detailview/LayoutStrategyOneColumn.h"

#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraEdit.h"
#include "components/controls/QuendraExpander.h"
#include "components/controls/QuendraNumberBox.h"
#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "platform/TextLists.h"
#include "platform/TypedNumbers.h"
#include "platform/rtti/TypeInfo.h"
#include "services/ClassMappingHelpers.h"
#include "services/ExpressionEngine.h"
#include "shell/detailview/DetailViewValueParsers.h"
#include "shell/detailview/DetailViewWidgets.h"
#include "shell/detailview/OperatingScheduleEditor.h"
#include "shell/detailview/ValidationEngine.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

using qern::rtti::Value;

namespace {

// Keeps the family and other traits of the base font. The size is set in pixels, so it does not
// follow the screen's DPI as a point size would and stays in proportion to the fixed
// kEditorHeight.
QFont EditorFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(TLayoutStrategyOneColumn::kEditorFontPixelSize);
    font.setBold(true);
    return font;
}

// Gives the editor its fixed height and leaves the width alone. Callers that rely on PlaceEditor
// for the height must call this first; SetupComboEdit calls it afterwards and so has to arrange
// the cell again.
void ApplyEditorFont(QWidget* editor)
{
    editor->setFont(EditorFont(editor->font()));
    QPalette palette = editor->palette();
    // Without a colour group, setColor covers the active, inactive and disabled states alike, so
    // the text in a disabled editor is given the same black.
    palette.setColor(QPalette::Text, Qt::black);
    editor->setPalette(palette);
    editor->resize(editor->width(), TLayoutStrategyOneColumn::kEditorHeight);
}

// The characters the edit takes; any other is kept as typed and marks the
// text as no number until mended (TNumberEntry).
void SetFilterCharacters(QLineEdit* edit, const QString& characters) { TNumberEntry::Attach(edit, characters); }

// A number box that shows its number as it is ("1.5", "60", "0.000001"),
// without the decimals padded.
class TDetailNumberBox : public TQuendraNumberBox {
public:
    TDetailNumberBox(QWidget* owner, bool isInteger) : TQuendraNumberBox(owner)
    {
        // Zero decimals for whole numbers. For the rest 15, about as many decimal digits as a
        // double holds reliably.
        SetTypedDecimals(isInteger ? 0 : 15);
    }

protected:
    QString FormatValue(double value) const override { return qern::ExactFloatText(value); }
};

// The range of the property's whole numbers.
TIntegerRange RangeOf(const TAreaItemPropertyMappingAccessor* property)
{
    // Without a property or its type information the 32-bit range stands in, so callers get usable
    // limits in either case.
    return property && property->RTTIProperty() ? IntegerRangeOf(property->RTTIProperty()->type) : kInt32Range;
}

// Amounts that cannot be negative take no sign: an item's hours, demand and
// costs, and every whole number of an item, area, client or building. Those
// are counts (quantity, controlled count, the catalog's generic columns such
// as lamps per fixture) or years.
bool IsNeverNegative(const TAreaItemPropertyMappingAccessor* property)
{
    // The entries must be lower case, since the property's name goes through FullLower before it
    // is looked up here; an entry with a capital would never match.
    static const QStringList names{
        QStringLiteral("operating_schedule"),
        QStringLiteral("operating_scheduleinpeak"),
        QStringLiteral("energyconsumptionrateelectricity"),
        QStringLiteral("energyconsumptionrategas"),
        QStringLiteral("energyconsumptionrateoil"),
        QStringLiteral("energyconsumptionratewater"),
        QStringLiteral("materialcost"),
        QStringLiteral("laborcost"),
        QStringLiteral("maintenancecostperyear"),
    };
    const qern::rtti::PropertyInfo* info = property ? property->RTTIProperty() : nullptr;
    // With no type information nothing is known about the amount, so the sign stays allowed.
    if (!info)
        return false;
    const qern::rtti::TypeKind kind = info->type.kind;
    // Whole numbers qualify by their type alone, whatever their name; a floating-point property
    // qualifies only if it is listed above. A new cost or hours column therefore has to be added
    // to the list to lose its sign.
    return kind == qern::rtti::TypeKind::Integer || kind == qern::rtti::TypeKind::Int64
        || names.contains(qern::FullLower(info->name));
}

// Without the sign where the property cannot be negative.
QString SignedWhereAllowed(const TAreaItemPropertyMappingAccessor* property, QString characters)
{
    // For "laborcost" the set "0123456789.-+" comes back as "0123456789."; a property that may be
    // negative gets its set back unchanged.
    if (IsNeverNegative(property))
        characters.remove(QLatin1Char('-')).remove(QLatin1Char('+'));
    return characters;
}

// The operating schedules of the file an area item's area belongs to; null when it has none.
TIBF_File* FileOfItem(TBOBaseObject* object)
{
    // The cast gives null for a null object as well as for one that is not an area item, so
    // callers can pass in whatever object the view shows.
    auto* item = dynamic_cast<TIBF_AreaItem*>(object);
    TIBF_Area* area = item ? item->Area() : nullptr;
    return area ? area->File() : nullptr;
}

std::vector<TIBF_OperatingSchedule*> SchedulesOf(TIBF_File* file)
{
    // Holds plain pointers and owns none of them. A null file gives an empty list, and the list is
    // built anew on each call, so later changes to the file's schedules are picked up.
    std::vector<TIBF_OperatingSchedule*> schedules;
    if (file)
        for (TIBF_OperatingSchedule* schedule : file->Operating_Schedules())
            schedules.push_back(schedule);
    return schedules;
}

// The validation marker of a detail line: on the line, or beside it.
TValidationMarker* LineMarker(QWidget* line)
{
    TValidationMarker* marker = MarkerAmong(line);
    if (!marker && line)
        marker = MarkerAmong(line->parentWidget());
    return marker;
}

// The summed height of the widget's children that are not hidden.
int ShownChildrenHeight(const QWidget* parent)
{
    // Tests isHidden and not isVisible: isVisible is false for each child as long as an ancestor
    // is not shown, which would give a height of 0 before the view is on screen. Two shown lines
    // of 40 and a hidden one give 80.
    int height = 0;
    for (QObject* child : parent->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isHidden())
            height += widget->height();
    return height;
}

// This and AsComboEdit split combo boxes by whether text can be typed, so for a given combo box
// exactly one of them returns it. SetListText depends on that split.
QComboBox* AsComboBox(QWidget* editor)
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    return combo && !combo->isEditable() ? combo : nullptr;
}

QComboBox* AsComboEdit(QWidget* editor)
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    return combo && combo->isEditable() ? combo : nullptr;
}

// The text an editor of the value-list kind shows for a value.
QString ValueListText(TDetailEditorKind kind, const Value& value)
{
    // CreateValueListEditor looks this text up among the property's list strings, so the format
    // chosen here decides whether an entry is found. The default covers both string kinds.
    switch (kind) {
    case TDetailEditorKind::IntegerValueList:
    case TDetailEditorKind::NullableIntegerValueList: return IntegerValueText(value);
    case TDetailEditorKind::DoubleValueList:
    case TDetailEditorKind::NullableDoubleValueList: return FloatValueText(value);
    default: return value.ToString();
    }
}

} // namespace

TLayoutStrategyOneColumn::TLayoutStrategyOneColumn()
    : TLayoutStrategyBase(std::make_unique<TDetailViewBOEditorAdapter>()), m_receiver(std::make_unique<QObject>()),
      deferredClickTimer(std::make_unique<QTimer>()), numberEditorDelayTimer(std::make_unique<QTimer>())
{
    deferredClickTimer->setInterval(70);
    numberEditorDelayTimer->setInterval(1);
    // m_receiver is the context object of this and the other signal connections. Their lambdas
    // hold a plain this, and the editors belong to their parent widgets, so the connections must
    // be cut when the strategy goes, even if an editor lives on.
    QObject::connect(numberEditorDelayTimer.get(), &QTimer::timeout, m_receiver.get(),
                     [this] { DoNumberEditorDelayTimer(); });
}

// The order matters: first the timers, so that no further tick arrives, then m_receiver, which
// drops the signal connections, and the adapter last, because the connected handlers use it.
TLayoutStrategyOneColumn::~TLayoutStrategyOneColumn()
{
    numberEditorDelayTimer.reset();
    deferredClickTimer.reset();
    m_receiver.reset();
    boEditorAdapter.reset();
}

// ---- Common setup

void TLayoutStrategyOneColumn::PlaceEditor(QWidget* editor, QWidget* editorCell, double& editorHeight, bool fill)
{
    // From here on the cell owns the editor as its Qt parent. A TEditorCell takes over the layout
    // through SetEditor; in any other cell a filling editor is just widened once to the cell's
    // present width.
    editor->setParent(editorCell);
    if (auto* cell = dynamic_cast<TEditorCell*>(editorCell))
        cell->SetEditor(editor, fill);
    else if (fill)
        editor->resize(editorCell->width(), editor->height());
    // A widget added to a parent that is already on screen stays unseen until it is shown itself,
    // and a change of parent hides it too.
    editor->show();
    // Read from the placed widget, so the editor needs its final height before it gets here.
    // GenerateControls derives the height of the line from this value.
    editorHeight = editor->height();
}

// Ties the widget to its property, object and group so that signal handlers can find them by the
// widget. The object and group are those of this moment: pointing the strategy at another object
// later does not move editors that already exist.
void TLayoutStrategyOneColumn::RegisterEditor(QWidget* editor, const TAreaItemPropertyMappingAccessor* property)
{
    if (!editor)
        throw qern::Exception(QStringLiteral("Editor not assigned"));
    auto item = std::make_unique<TDetailViewBOEditorAdapterItem>();
    item->editor = editor;
    item->boProperty = property;
    // The mapping is looked up by the object's class, so an editor made without an object is
    // registered without one.
    if (boInstance)
        item->mapping = AreaItemClassMappings().GetMapping(boInstance->GetClassIdentifier());
    item->boInstance = boInstance;
    item->isChanged = false;
    // UpdateGroupStatus sorts the items by this widget; it is the layout that GenerateControls is
    // filling.
    item->groupControl = currentGroup;
    // The adapter takes ownership here; the item pointers used elsewhere in this code come from
    // its Find functions and must not be deleted.
    boEditorAdapter->AddItem(std::move(item));
}

void TLayoutStrategyOneColumn::SetupComboBox(QComboBox* comboBox, double& editorHeight)
{
    // The name goes on the popup's list view and not on the combo box, so a Qt style sheet can
    // address the list separately.
    comboBox->view()->setObjectName(QStringLiteral("generatedlistboxitemstyle"));
    comboBox->resize(comboBox->width(), kEditorHeight);
    // The height has changed since PlaceEditor put the combo box into the cell, so the cell lays
    // it out again.
    if (auto* cell = dynamic_cast<TEditorCell*>(comboBox->parentWidget()))
        cell->Arrange();
    editorHeight = kEditorHeight;
}

// Like SetupComboBox, but for a combo box with a text field, which gets the same font and text
// colour as the other text editors.
void TLayoutStrategyOneColumn::SetupComboEdit(QComboBox* comboEdit, double& editorHeight)
{
    ApplyEditorFont(comboEdit);
    if (auto* cell = dynamic_cast<TEditorCell*>(comboEdit->parentWidget()))
        cell->Arrange();
    editorHeight = kEditorHeight;
}

// Common path of the editors made here: place, register, then size. Combo boxes come last because
// their sizing needs the parent cell and replaces the height that PlaceEditor reported. The branch
// depends on isEditable, so setEditable has to be called before this function.
void TLayoutStrategyOneColumn::SetupEditor(QWidget* editor, const TAreaItemPropertyMappingAccessor* property,
                                           QWidget* editorCell, double& editorHeight, bool fill)
{
    PlaceEditor(editor, editorCell, editorHeight, fill);
    RegisterEditor(editor, property);
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->isEditable() ? SetupComboEdit(combo, editorHeight) : SetupComboBox(combo, editorHeight);
}

// Hands the same widget back twice, as the result and through edit, so that the caller can use
// TQuendraEdit's own functions without a cast. It is still empty and unconnected.
QWidget* TLayoutStrategyOneColumn::CreateTextEditor(const TAreaItemPropertyMappingAccessor* property,
                                                    QWidget* editorCell, double& editorHeight, TQuendraEdit*& edit)
{
    edit = new TQuendraEdit(editorCell);
    ApplyEditorFont(edit);
    SetupEditor(edit, property, editorCell, editorHeight, true);
    return edit;
}

// Returns a box that is placed and registered but has no range, value or connection yet; the
// caller adds them in that order.
TQuendraNumberBox* TLayoutStrategyOneColumn::CreateNumberBox(const TAreaItemPropertyMappingAccessor* property,
                                                             QWidget* editorCell, double& editorHeight, bool isInteger)
{
    auto* box = new TDetailNumberBox(editorCell, isInteger);
    ApplyEditorFont(box);
    SetupEditor(box, property, editorCell, editorHeight, true);
    box->setObjectName(QStringLiteral("numberboxstyle"));
    return box;
}

// ---- Writing edits back

void TLayoutStrategyOneColumn::WriteEdit(QObject* sender,
                                         const std::function<TEditWrite(TDetailViewBOEditorAdapterItem&)>& convert)
{
    try {
        // The conversion runs only when the sender is a registered editor. An unknown sender
        // writes nothing, though the group status is still refreshed.
        if (TDetailViewBOEditorAdapterItem* item = boEditorAdapter->FindByEditor(sender)) {
            const TEditWrite edit = convert(*item);
            // Message and write are independent: a conversion may refuse with a message, store
            // with one, or store silently.
            if (!edit.message.isEmpty())
                AppContext()->ShowMessage(edit.message);
            if (edit.write) {
                boEditorAdapter->SetBOProperty(item, edit.value);
                // Storing one property can change others, so editors whose values have moved are
                // reloaded at once.
                boEditorAdapter->UpdateChangedEditors();
            }
        }
        // Runs after a refused or empty edit too, but not when the conversion or the write has
        // thrown; then the catch below only reports.
        UpdateGroupStatus();
    } catch (const std::exception& e) {
        // A refused value must not unwind through the widgets' signal.
        AppContext()->ShowMessage(qern::ExceptionMessage(e));
    }
}

// The sender can be a field inside a composite editor. The hours field of a schedule editor, for
// example, is not registered itself but its parent is, hence the second lookup. If that fails as
// well, FocusOnNextItem is given null.
void TLayoutStrategyOneColumn::DoEnterPressed(QObject* sender)
{
    TDetailViewBOEditorAdapterItem* item = boEditorAdapter->FindByEditor(sender);
    if (!item && sender)
        item = boEditorAdapter->FindByEditor(sender->parent());
    boEditorAdapter->FocusOnNextItem(item);
}

void TLayoutStrategyOneColumn::DoNumberEditorDelayTimer()
{
    // A QTimer repeats unless set to single shot, so it is stopped at its first tick. Clearing the
    // pointer below keeps a later tick from selecting the same text again.
    numberEditorDelayTimer->stop();
    if (numberEditorDelayedEditor) {
        numberEditorDelayedEditor->selectAll();
        numberEditorDelayedEditor = nullptr;
    }
}

// ---- Editor kinds

QWidget* TLayoutStrategyOneColumn::CreateStringEditor(const TAreaItemPropertyMappingAccessor* property,
                                                      QWidget* editorCell, double& editorHeight)
{
    TQuendraEdit* edit = nullptr;
    CreateTextEditor(property, editorCell, editorHeight, edit);
    edit->setPlaceholderText(QStringLiteral("Enter text"));
    // Without an object the edit stays as a blank field with its placeholder, and nothing is
    // connected that could write.
    if (boInstance) {
        edit->setObjectName(QStringLiteral("editstyle"));
        edit->setReadOnly(false);
        edit->setEnabled(true);
        // Loaded before the connection below: textChanged also fires for setText and would write
        // the value back as if the user had typed it.
        edit->setText(property->GetValue(boInstance).ToString());
        // Each change of the text is stored as it happens, not only when the field is left or
        // Enter is pressed. Enter merely moves the focus on.
        QObject::connect(edit, &QLineEdit::textChanged, m_receiver.get(), [this, edit] {
            WriteEdit(edit, [edit](auto&) { return TEditWrite::Of(Value(edit->text())); });
        });
        edit->SetOnEnterPressed([this](QObject* sender) { DoEnterPressed(sender); });
    }
    return edit;
}

QWidget* TLayoutStrategyOneColumn::CreateIntegerEditor(const TAreaItemPropertyMappingAccessor* property,
                                                       QWidget* editorCell, double& editorHeight)
{
    TQuendraNumberBox* box = CreateNumberBox(property, editorCell, editorHeight, true);
    // The box keeps to what the property can hold.
    const TIntegerRange range = RangeOf(property);
    // IsNeverNegative is true for each whole-number type, so such a property starts at 0, for
    // example 0 to 2147483647 for a 32-bit one. The range's own minimum applies when type
    // information is lacking.
    box->SetTypedRange(IsNeverNegative(property) ? 0.0 : double(range.minimum), double(range.maximum));
    if (boInstance) {
        box->setValue(double(property->GetValue(boInstance).ToInt()));
        // The range is captured by value, because the lambda runs long after this function and its
        // locals have gone.
        QObject::connect(box, &QDoubleSpinBox::textChanged, m_receiver.get(), [this, box, range] {
            WriteEdit(box, [box, range](auto&) { return IntegerBoxWrite(box->GetRealValue(), range); });
        });
        box->SetOnEnterPressed([this](QObject* sender) { DoEnterPressed(sender); });
    }
    return box;
}

QWidget* TLayoutStrategyOneColumn::CreateDoubleEditor(const TAreaItemPropertyMappingAccessor* property,
                                                      QWidget* editorCell, double& editorHeight)
{
    TQuendraNumberBox* box = CreateNumberBox(property, editorCell, editorHeight, false);
    // The range goes before setValue: a QDoubleSpinBox moves a value outside its range to the
    // nearest limit, and its default range ends at 99.99, so a cost of 1500 would be cut down.
    box->SetTypedRange(IsNeverNegative(property) ? 0.0 : -1e30, 1e30);
    box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    if (boInstance) {
        box->setValue(property->GetValue(boInstance).ToDouble());
        QObject::connect(box, &QDoubleSpinBox::textChanged, m_receiver.get(),
                         [this, box] { WriteEdit(box, [box](auto&) { return DoubleBoxWrite(box->GetRealValue()); }); });
        box->SetOnEnterPressed([this](QObject* sender) { DoEnterPressed(sender); });
    }
    return box;
}

QWidget* TLayoutStrategyOneColumn::CreateBooleanEditor(const TAreaItemPropertyMappingAccessor* property,
                                                       QWidget* editorCell, double& editorHeight)
{
    auto* check = new QCheckBox(editorCell);
    check->resize(80, 30);
    // Not filled, so the check box keeps the 80 by 30 given above and a click in the rest of the
    // cell does not toggle it.
    SetupEditor(check, property, editorCell, editorHeight, false);
    if (boInstance) {
        // Set before toggled is connected, as toggled also fires when the state is changed by
        // code.
        check->setChecked(property->GetValue(boInstance).ToBool());
        QObject::connect(check, &QCheckBox::toggled, m_receiver.get(), [this, check] {
            WriteEdit(check, [check](auto&) { return TEditWrite::Of(Value(check->isChecked())); });
        });
    }
    return check;
}

QWidget* TLayoutStrategyOneColumn::CreateDateEditor(const TAreaItemPropertyMappingAccessor* property,
                                                    QWidget* editorCell, double& editorHeight)
{
    auto* edit = new QDateTimeEdit(editorCell);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->resize(edit->width(), kEditorHeight);
    SetupEditor(edit, property, editorCell, editorHeight, true);
    if (boInstance) {
        const Value value = property->GetValue(boInstance);
        // A date edit cannot be blank, so for a null date it goes on showing its starting date.
        // Nothing is stored until the user changes it.
        if (!value.IsNull())
            edit->setDateTime(qern::QDateTimeFromDateTime(value.ToDouble()));
        QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, m_receiver.get(), [this, edit] {
            WriteEdit(edit, [this, edit](TDetailViewBOEditorAdapterItem& item) {
                Value stored;
                std::optional<double> storedDate;
                // The stored date is read at the time of the edit, not when the editor was made,
                // because earlier edits may have changed it. DateWrite gets no old date when the
                // value is null or cannot be read.
                if (boEditorAdapter->GetBOProperty(&item, stored) && !stored.IsNull())
                    storedDate = stored.ToDouble();
                return DateWrite(storedDate, qern::DateTimeFromQDateTime(edit->dateTime()));
            });
        });
    }
    return edit;
}

QWidget* TLayoutStrategyOneColumn::CreateStringListEditor(const TAreaItemPropertyMappingAccessor* property,
                                                          QWidget* editorCell, double& editorHeight)
{
    auto* combo = new QComboBox(editorCell);
    SetupEditor(combo, property, editorCell, editorHeight, true);
    combo->setEnabled(true);
    if (boInstance)
        combo->setCurrentIndex(combo->findText(property->GetValue(boInstance).ToString(), Qt::MatchFixedString));
    // An index of -1 means that no entry is selected. It gives Nothing, so losing the selection
    // does not overwrite the stored text with an empty one.
    QObject::connect(combo, &QComboBox::currentIndexChanged, m_receiver.get(), [this, combo] {
        WriteEdit(combo, [combo](auto&) {
            return combo->currentIndex() >= 0 ? TEditWrite::Of(Value(combo->currentText())) : TEditWrite::Nothing();
        });
    });
    return combo;
}

QWidget* TLayoutStrategyOneColumn::CreateValueListEditor(const TAreaItemPropertyMappingAccessor* property,
                                                         QWidget* editorCell, double& editorHeight,
                                                         TDetailEditorKind kind)
{
    // The list depends on the object's property value, so without an object there is no editor at
    // all and callers must allow for null. The other creators here return a widget in that case.
    if (!boInstance)
        return nullptr;
    TIBF_File* file = AppContext()->CurrentFile();
    bool manualEntries = property->IsValueListManualEntry();
    QStringList values = property->GetValueListStrings(file ? file->Program() : nullptr, manualEntries);
    // Case is ignored, so "led" and "LED" count as equal, and the stable sort leaves them in the
    // order in which the property supplied them.
    std::stable_sort(values.begin(), values.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

    // With nothing to choose from and typing allowed, a combo box has no use, so the plain editor
    // of the same value type takes its place. An empty list without manual entry still gets a
    // combo box, one with no entries.
    if (manualEntries && values.isEmpty()) {
        switch (PlainKindOf(kind)) {
        case TDetailEditorKind::Integer: return CreateIntegerEditor(property, editorCell, editorHeight);
        case TDetailEditorKind::Double: return CreateDoubleEditor(property, editorCell, editorHeight);
        case TDetailEditorKind::NullableInteger: return CreateNullableIntegerEditor(property, editorCell, editorHeight);
        case TDetailEditorKind::NullableDouble: return CreateNullableDoubleEditor(property, editorCell, editorHeight);
        case TDetailEditorKind::NullableString: return CreateNullableStringEditor(property, editorCell, editorHeight);
        default: return CreateStringEditor(property, editorCell, editorHeight);
        }
    }

    // The text shown at the start; it is used both to find the entry in the list and, for manual
    // entry, to fill the text field.
    const QString current = ValueListText(kind, property->GetValue(boInstance));
    const TIntegerRange range = RangeOf(property);
    // The value the editor's text stands for.
    const auto valueOf = [kind, range](const QString& text) -> Value {
        // The reverse of ValueListText: the kind that shaped the shown text also decides how it is
        // read. String kinds store the text as it is. Kind and range are captured by value because
        // the signal handlers below keep a copy of this lambda.
        switch (kind) {
        case TDetailEditorKind::IntegerValueList: return IntegerValueListValue(text, range);
        case TDetailEditorKind::DoubleValueList: return DoubleValueListValue(text);
        case TDetailEditorKind::NullableIntegerValueList: return NullableIntegerValueListValue(text, range);
        case TDetailEditorKind::NullableDoubleValueList: return NullableDoubleValueListValue(text);
        default: return Value(text);
        }
    };

    auto* combo = new QComboBox(editorCell);
    // Must come before SetupEditor, which picks the sizing by it, and before lineEdit() below,
    // which returns null for a combo box that is not editable.
    combo->setEditable(manualEntries);
    SetupEditor(combo, property, editorCell, editorHeight, true);
    combo->setUpdatesEnabled(false);
    combo->addItems(values);
    combo->setUpdatesEnabled(true);
    // Adding entries to an empty combo box makes Qt select the first, so the index is set
    // afterwards in any case. The comparison covers the whole text and ignores case; a value not
    // in the list gives -1, so no entry is shown that is not stored.
    combo->setCurrentIndex(combo->findText(current, Qt::MatchFixedString));
    combo->setEnabled(true);
    if (manualEntries) {
        // Shows a value that is not in the list: with entries "10" and "20" and a stored 15, the
        // index is -1 but the field reads "15".
        combo->setEditText(current);
        QLineEdit* edit = combo->lineEdit();
        switch (kind) {
        case TDetailEditorKind::IntegerValueList:
        case TDetailEditorKind::NullableIntegerValueList:
            SetFilterCharacters(edit, SignedWhereAllowed(property, QStringLiteral("0123456789-+")));
            // SetFilterCharacters has to come first, as it attaches the TNumberEntry that Of looks
            // up here. The 0 stands for no decimals; the limits are the property's own, raised to
            // 0 at the lower end if it cannot be negative.
            TNumberEntry::Of(edit)->SetLimits(0, IsNeverNegative(property) ? 0.0 : double(RangeOf(property).minimum),
                                              double(RangeOf(property).maximum));
            edit->setInputMethodHints(Qt::ImhDigitsOnly);
            break;
        case TDetailEditorKind::NullableDoubleValueList:
            // Its values may have decimals, so the point may be typed too.
            SetFilterCharacters(edit, SignedWhereAllowed(property, QStringLiteral("0123456789.-+")));
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            break;
        case TDetailEditorKind::DoubleValueList:
            // No comma: texts read with '.' only, so "12,5" could only be no number.
            SetFilterCharacters(edit, SignedWhereAllowed(property, QStringLiteral("0123456789.-+")));
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            break;
        // String lists take any characters and have no limits.
        default: break;
        }
        // editTextChanged covers typing as well as picking an entry, so currentIndexChanged is not
        // needed here. It is connected last, after the text has been loaded.
        QObject::connect(combo, &QComboBox::editTextChanged, m_receiver.get(), [this, combo, valueOf] {
            WriteEdit(combo,
                      [combo, valueOf](auto&) { return TEditWrite::Of(valueOf(NumberTextOf(combo->lineEdit()))); });
        });
    } else {
        // A fixed list can only store one of its entries; a cleared selection writes nothing.
        QObject::connect(combo, &QComboBox::currentIndexChanged, m_receiver.get(), [this, combo, valueOf] {
            WriteEdit(combo, [combo, valueOf](auto&) {
                return combo->currentIndex() >= 0 ? TEditWrite::Of(valueOf(combo->currentText()))
                                                  : TEditWrite::Nothing();
            });
        });
    }
    return combo;
}

// This and the value-list creators below differ only in the kind they pass on, which fixes how the
// value is shown and read back.
QWidget* TLayoutStrategyOneColumn::CreateStringValueListEditor(const TAreaItemPropertyMappingAccessor* property,
                                                               QWidget* editorCell, double& editorHeight)
{
    return CreateValueListEditor(property, editorCell, editorHeight, TDetailEditorKind::StringValueList);
}

QWidget* TLayoutStrategyOneColumn::CreateIntegerValueListEditor(const TAreaItemPropertyMappingAccessor* property,
                                                                QWidget* editorCell, double& editorHeight)
{
    return CreateValueListEditor(property, editorCell, editorHeight, TDetailEditorKind::IntegerValueList);
}

QWidget* TLayoutStrategyOneColumn::CreateDoubleValueListEditor(const TAreaItemPropertyMappingAccessor* property,
                                                               QWidget* editorCell, double& editorHeight)
{
    return CreateValueListEditor(property, editorCell, editorHeight, TDetailEditorKind::DoubleValueList);
}

QWidget*
TLayoutStrategyOneColumn::CreateNullableIntegerValueListEditor(const TAreaItemPropertyMappingAccessor* property,
                                                               QWidget* editorCell, double& editorHeight)
{
    return CreateValueListEditor(property, editorCell, editorHeight, TDetailEditorKind::NullableIntegerValueList);
}

QWidget* TLayoutStrategyOneColumn::CreateNullableDoubleValueListEditor(const TAreaItemPropertyMappingAccessor* property,
                                                                       QWidget* editorCell, double& editorHeight)
{
    return CreateValueListEditor(property, editorCell, editorHeight, TDetailEditorKind::NullableDoubleValueList);
}

QWidget* TLayoutStrategyOneColumn::CreateNullableStringValueListEditor(const TAreaItemPropertyMappingAccessor* property,
                                                                       QWidget* editorCell, double& editorHeight)
{
    return CreateValueListEditor(property, editorCell, editorHeight, TDetailEditorKind::NullableStringValueList);
}

QWidget* TLayoutStrategyOneColumn::CreateOperatingScheduleEditor(const TAreaItemPropertyMappingAccessor* property,
                                                                 QWidget* editorCell, double& editorHeight)
{
    auto* editor = new TOperatingScheduleEditor(editorCell);
    // Font and heights are set on the inner fields first, then the composite takes its content
    // height and arranges itself. SetupEditor reports the height it finds, so doing this later
    // would give the line a wrong one.
    ApplyEditorFont(editor->numberEdit);
    editor->comboBox->resize(editor->comboBox->width(), kEditorHeight);
    editor->resize(editor->width(), editor->ContentHeight());
    editor->Arrange();
    // Only the composite is registered, not its two fields. The handlers get from the changed
    // field to the item through the field's parent widget.
    SetupEditor(editor, property, editorCell, editorHeight, true);
    if (!boInstance)
        return editor;
    const Value hours = property->GetValue(boInstance);
    // Filled before the connection below, so that opening the view does not count as typing hours.
    editor->numberEdit->setText(FloatValueText(hours));
    TQuendraEdit* hoursEdit = editor->numberEdit;
    QObject::connect(hoursEdit, &QLineEdit::textChanged, m_receiver.get(),
                     [this, hoursEdit] { DoScheduleHoursChanged(hoursEdit); });
    hoursEdit->SetOnEnterPressed([this](QObject* sender) { DoEnterPressed(sender); });
    // An object without a file gets no entries, not even the manual one. The hours can still be
    // typed, and DoScheduleSelected does nothing without a file.
    if (TIBF_File* file = FileOfItem(boInstance)) {
        const auto schedules = SchedulesOf(file);
        QComboBox* combo = editor->comboBox;
        combo->setUpdatesEnabled(false);
        // The manual entry must stay first: index 0 is the fallback here and in
        // DoScheduleHoursChanged.
        combo->addItem(kManualEntry);
        for (TIBF_OperatingSchedule* schedule : schedules)
            combo->addItem(schedule->Name());
        combo->setUpdatesEnabled(true);
        const QString entry = ScheduleEntryForHours(schedules, hours);
        // findText gives -1 for an unknown entry, and max turns that into 0, the manual entry.
        // Case counts here, so schedules named "Office" and "office" are kept apart.
        combo->setCurrentIndex(std::max(0, combo->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive)));
    }
    QComboBox* combo = editor->comboBox;
    // Connected after the list is filled, because both addItem and setCurrentIndex can emit
    // currentIndexChanged, and that would store a schedule's hours without the user having chosen
    // one.
    QObject::connect(combo, &QComboBox::currentIndexChanged, m_receiver.get(),
                     [this, combo] { DoScheduleSelected(combo); });
    return editor;
}

// The counterpart of WriteEdit for the composite editor. The callback stores the value itself
// instead of returning it, because it also has to bring the other field into line.
void TLayoutStrategyOneColumn::WriteScheduleEdit(QWidget* scheduleEditor,
                                                 const std::function<void(TDetailViewBOEditorAdapterItem&)>& write)
{
    try {
        TDetailViewBOEditorAdapterItem* item = boEditorAdapter->FindByEditor(scheduleEditor);
        // The handlers pass the result of a cast, which may be null; then nothing is written and
        // only the group status is refreshed.
        if (item && scheduleEditor) {
            write(*item);
            boEditorAdapter->UpdateChangedEditors();
        }
        UpdateGroupStatus();
    } catch (const std::exception& e) {
        // As in WriteEdit, the exception ends here, since the caller is a widget's signal.
        AppContext()->ShowMessage(qern::ExceptionMessage(e));
    }
}

// Looks up the chosen name among the file's present schedules and stores its hours, not the name.
// A name without hours changes neither the stored value nor the hours field.
void TLayoutStrategyOneColumn::DoScheduleSelected(QComboBox* comboBox)
{
    auto* editor = dynamic_cast<TOperatingScheduleEditor*>(comboBox->parentWidget());
    WriteScheduleEdit(editor, [this, editor, comboBox](TDetailViewBOEditorAdapterItem& item) {
        const QString text = comboBox->currentIndex() >= 0 ? comboBox->currentText() : QString();
        if (TIBF_File* file = FileOfItem(item.boInstance)) {
            if (const auto hours = FindScheduleHoursByName(SchedulesOf(file), text)) {
                boEditorAdapter->SetBOProperty(&item, Value(*hours));
                // Unblocked, setText would call DoScheduleHoursChanged within this handler. That
                // would store the hours a second time and select an entry by hours, which could be
                // another schedule if two of them have 2000 hours.
                const QSignalBlocker blocker(editor->numberEdit);
                editor->numberEdit->setText(qern::ExactFloatText(*hours));
            }
        }
    });
}

// The reverse of DoScheduleSelected: the typed hours are stored, then the combo box moves to the
// entry that fits them.
void TLayoutStrategyOneColumn::DoScheduleHoursChanged(TQuendraEdit* hoursEdit)
{
    auto* editor = dynamic_cast<TOperatingScheduleEditor*>(hoursEdit->parentWidget());
    WriteScheduleEdit(editor, [this, editor, hoursEdit](TDetailViewBOEditorAdapterItem& item) {
        const Value hours = ScheduleHoursValue(NumberTextOf(hoursEdit));
        // Stored before the file is looked up, so that hours are kept for an object without one.
        boEditorAdapter->SetBOProperty(&item, hours);
        if (TIBF_File* file = FileOfItem(item.boInstance)) {
            const QString entry = ScheduleEntryForHours(SchedulesOf(file), hours);
            // Unblocked, a match would call DoScheduleSelected, which sets the hours text anew.
            // With a schedule of 2000 hours, the field would be rewritten while the user is still
            // typing in it.
            const QSignalBlocker blocker(editor->comboBox);
            editor->comboBox->setCurrentIndex(
                std::max(0, editor->comboBox->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive)));
        }
    });
}

QWidget* TLayoutStrategyOneColumn::CreateNullableIntegerEditor(const TAreaItemPropertyMappingAccessor* property,
                                                               QWidget* editorCell, double& editorHeight)
{
    TQuendraEdit* edit = nullptr;
    CreateTextEditor(property, editorCell, editorHeight, edit);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    // Attaches the number entry whose limits are set below, so the two calls cannot change places.
    // A property that cannot be negative is left with "0123456789".
    SetFilterCharacters(edit, SignedWhereAllowed(property, QStringLiteral("-0123456789")));
    // No maximum length: a twelfth digit cut off silently would store another
    // number; the range refuses a number too long, with its message.
    const TIntegerRange range = RangeOf(property);
    TNumberEntry::Of(edit)->SetLimits(0, IsNeverNegative(property) ? 0.0 : double(range.minimum),
                                      double(range.maximum));
    if (boInstance) {
        // Limits first, then the value, and the connection last: the stored number is loaded under
        // the rules for typed ones, and loading does not write.
        edit->setText(IntegerValueText(property->GetValue(boInstance)));
        QObject::connect(edit, &QLineEdit::textChanged, m_receiver.get(), [this, edit, range] {
            WriteEdit(edit, [edit, range](auto&) { return NullableIntegerTextWrite(NumberTextOf(edit), range); });
        });
        edit->SetOnEnterPressed([this](QObject* sender) { DoEnterPressed(sender); });
    }
    return edit;
}

QWidget* TLayoutStrategyOneColumn::CreateNullableDoubleEditor(const TAreaItemPropertyMappingAccessor* property,
                                                              QWidget* editorCell, double& editorHeight)
{
    TQuendraEdit* edit = nullptr;
    CreateTextEditor(property, editorCell, editorHeight, edit);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // A property that cannot be negative, such as "materialcost", takes "0123456789."; others may
    // have a minus as well.
    SetFilterCharacters(edit, SignedWhereAllowed(property, QStringLiteral("-0123456789.")));
    if (boInstance) {
        edit->setText(FloatValueText(property->GetValue(boInstance)));
        QObject::connect(edit, &QLineEdit::textChanged, m_receiver.get(), [this, edit] {
            WriteEdit(edit, [edit](auto&) { return NullableDoubleTextWrite(NumberTextOf(edit)); });
        });
        edit->SetOnEnterPressed([this](QObject* sender) { DoEnterPressed(sender); });
    }
    return edit;
}

QWidget* TLayoutStrategyOneColumn::CreateNullableBooleanEditor(const TAreaItemPropertyMappingAccessor* property,
                                                               QWidget* editorCell, double& editorHeight)
{
    // A null value reads as unchecked (Value::ToBool), as in the plain editor.
    return CreateBooleanEditor(property, editorCell, editorHeight);
}

// Text needs no special treatment here, so the plain editor serves; UpdateNullableStringEditor
// makes the same choice for reloading.
QWidget* TLayoutStrategyOneColumn::CreateNullableStringEditor(const TAreaItemPropertyMappingAccessor* property,
                                                              QWidget* editorCell, double& editorHeight)
{
    return CreateStringEditor(property, editorCell, editorHeight);
}

// ---- Reloading editors

namespace {

// The item's value; false when there is nothing to read.
bool ReadValue(TDetailViewBOEditorAdapter* adapter, const TDetailViewBOEditorAdapterItem* item, Value& value)
{
    // The Update functions leave their editor as it is when this returns false, though
    // UpdateNullableIntegerEditor still sets a label.
    return adapter && adapter->GetBOProperty(item, value);
}

void SetEditText(QWidget* editor, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // Without the blocker a reload would count as typing: textChanged leads to WriteEdit,
        // which asks for changed editors to be updated, which leads back here. The blocker ends
        // with the scope, so later typing is noticed again.
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(editor)) {
        label->setText(text);
    }
}

// A label cannot format a number, so the caller passes its text along; a number box ignores that
// text and formats the number itself. Other widgets are left alone.
void SetNumber(QWidget* editor, double number, const QString& labelText)
{
    if (auto* box = dynamic_cast<TQuendraNumberBox*>(editor)) {
        const QSignalBlocker blocker(box);
        box->setValue(number);
    } else if (auto* label = qobject_cast<QLabel*>(editor)) {
        label->setText(labelText);
    }
}

// Blocked for the same reason as in SetEditText: toggled would write the value just read. Widgets
// other than check boxes are ignored.
void SetChecked(QWidget* editor, bool checked)
{
    if (auto* check = qobject_cast<QCheckBox*>(editor)) {
        const QSignalBlocker blocker(check);
        check->setChecked(checked);
    }
}

// A combo box selects the text's entry (or none); a combo edit shows the text.
void SetListText(QWidget* editor, const QString& text, bool selectNone)
{
    if (QComboBox* combo = AsComboBox(editor)) {
        const QSignalBlocker blocker(combo);
        // selectNone keeps a null value from being matched with an entry that happens to have the
        // same text. A text not in the list also gives -1.
        combo->setCurrentIndex(selectNone ? -1 : combo->findText(text, Qt::MatchFixedString));
    } else if (QComboBox* comboEdit = AsComboEdit(editor)) {
        const QSignalBlocker blocker(comboEdit);
        comboEdit->setEditText(text);
    }
}

} // namespace

void TLayoutStrategyOneColumn::UpdateStringEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    Value value;
    if (ReadValue(boEditorAdapter.get(), adapterItem, value))
        SetEditText(adapterItem->editor, value.ToString());
}

void TLayoutStrategyOneColumn::UpdateIntegerEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    Value value;
    // QString::number writes plain digits without group separators, so a label shows 1200 as
    // "1200".
    if (ReadValue(boEditorAdapter.get(), adapterItem, value))
        SetNumber(adapterItem->editor, double(value.ToInt()), QString::number(value.ToInt()));
}

void TLayoutStrategyOneColumn::UpdateDoubleEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    Value value;
    if (ReadValue(boEditorAdapter.get(), adapterItem, value))
        SetNumber(adapterItem->editor, value.ToDouble(), qern::FloatToStr(value.ToDouble()));
}

void TLayoutStrategyOneColumn::UpdateBooleanEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    Value value;
    if (ReadValue(boEditorAdapter.get(), adapterItem, value))
        SetChecked(adapterItem->editor, value.ToBool());
}

void TLayoutStrategyOneColumn::UpdateDateEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    Value value;
    // A null date cannot be shown, so the date edit keeps what it had, much as in
    // CreateDateEditor.
    if (!ReadValue(boEditorAdapter.get(), adapterItem, value) || value.IsNull())
        return;
    if (auto* edit = qobject_cast<QDateTimeEdit*>(adapterItem->editor.data())) {
        const QSignalBlocker blocker(edit);
        edit->setDateTime(qern::QDateTimeFromDateTime(value.ToDouble()));
    }
}

void TLayoutStrategyOneColumn::UpdateStringListEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    Value value;
    if (ReadValue(boEditorAdapter.get(), adapterItem, value))
        if (auto* combo = qobject_cast<QComboBox*>(adapterItem->editor.data())) {
            const QSignalBlocker blocker(combo);
            // Looks the entry up as CreateStringListEditor does, so loading and reloading select
            // the same one.
            combo->setCurrentIndex(combo->findText(value.ToString(), Qt::MatchFixedString));
        }
}

void TLayoutStrategyOneColumn::UpdateStringValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    Value value;
    if (ReadValue(boEditorAdapter.get(), adapterItem, value))
        SetListText(adapterItem->editor, value.ToString(), false);
}

void TLayoutStrategyOneColumn::UpdateIntegerValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    Value value;
    if (ReadValue(boEditorAdapter.get(), adapterItem, value))
        SetListText(adapterItem->editor, QString::number(value.ToInt()), false);
}

void TLayoutStrategyOneColumn::UpdateDoubleValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    Value value;
    if (ReadValue(boEditorAdapter.get(), adapterItem, value))
        SetListText(adapterItem->editor, FloatValueText(value), false);
}

// DoScheduleSelected and DoScheduleHoursChanged set the other field themselves, so an edit made in
// this editor needs no reload.
void TLayoutStrategyOneColumn::UpdateOperatingScheduleEditor(TDetailViewBOEditorAdapterItem*)
{
    // The schedule editor keeps what it shows.
}

void TLayoutStrategyOneColumn::UpdateNullableIntegerEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    Value value;
    if (ReadValue(boEditorAdapter.get(), adapterItem, value) && dynamic_cast<TQuendraEdit*>(adapterItem->editor.data()))
        SetEditText(adapterItem->editor, IntegerValueText(value));
    else if (qobject_cast<QLabel*>(adapterItem->editor.data()))
        SetEditText(adapterItem->editor, IntegerValueText(value));
}

void TLayoutStrategyOneColumn::UpdateNullableDoubleEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    Value value;
    if (!ReadValue(boEditorAdapter.get(), adapterItem, value))
        return;
    // These are the two kinds of widget that SetEditText can fill here: the edit made by
    // CreateNullableDoubleEditor, and a label.
    if (dynamic_cast<TQuendraEdit*>(adapterItem->editor.data()) || qobject_cast<QLabel*>(adapterItem->editor.data()))
        SetEditText(adapterItem->editor, FloatValueText(value));
}

void TLayoutStrategyOneColumn::UpdateNullableBooleanEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    UpdateBooleanEditor(adapterItem);
}

void TLayoutStrategyOneColumn::UpdateNullableIntegerValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    Value value;
    // For a null value a fixed list loses its selection, while a combo box with a text field is
    // given the text that IntegerValueText makes of null.
    if (ReadValue(boEditorAdapter.get(), adapterItem, value))
        SetListText(adapterItem->editor, IntegerValueText(value), value.IsNull());
}

void TLayoutStrategyOneColumn::UpdateNullableDoubleValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    Value value;
    if (ReadValue(boEditorAdapter.get(), adapterItem, value))
        SetListText(adapterItem->editor, FloatValueText(value), value.IsNull());
}

void TLayoutStrategyOneColumn::UpdateNullableStringEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    UpdateStringEditor(adapterItem);
}

void TLayoutStrategyOneColumn::UpdateNullableStringValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem)
{
    UpdateStringValueListEditor(adapterItem);
}

// ---- Groups and lines

QWidget* TLayoutStrategyOneColumn::GenerateDisplayGroup(const QString& groupname, const QString&, QWidget* parentLayout)
{
    // The returned expander is meant to be passed on as the layout of GenerateLayoutLine,
    // GenerateControls and AdjustGroupSize, which recognise it by a cast and work on its content.
    auto* group = new TQuendraExpander(parentLayout);
    SetAlign(group, TAlignLayout::Top, QMargins(20, 10, 10, 10));
    // The 30 is the left margin of 20 plus the right one of 10 set above: a parent 300 wide gives
    // a group of 270. For a parent narrower than 30 the width stops at 0 instead of going
    // negative.
    group->resize(qMax(0, parentLayout->width() - 30), group->height());
    group->SetText(groupname);
    group->SetShowValidation(false);
    QPalette palette = group->palette();
    // Dim grey: readable at 4.5:1 on the light header.
    palette.setColor(QPalette::WindowText, QColor::fromRgba(0xFF696969));
    group->setPalette(palette);
    // Lines are added to the content afterwards, so its top alignment is set up before there are
    // any.
    KeepTopAligned(group->Content());
    group->show();
    return group;
}

void TLayoutStrategyOneColumn::GenerateLayoutLine(QWidget* parentLayout, QWidget*& lineLayout, QWidget*& nameLayout,
                                                  QWidget*& editorLayout)
{
    // A group's lines go into its content.
    QWidget* container = parentLayout;
    // A layout that is not an expander holds the lines directly.
    if (auto* group = dynamic_cast<TQuendraExpander*>(parentLayout))
        container = group->Content();
    auto* line = new TDetailLine(container);
    // Only the width is imposed; the line keeps its own starting height until GenerateControls
    // knows those of the caption and the editor.
    line->resize(parentLayout->width(), line->height());
    // Brings the two cells to the new width before they are filled, as PlaceEditor may take the
    // editor's width from its cell.
    line->Arrange();
    line->show();
    lineLayout = line;
    nameLayout = line->NameCell();
    editorLayout = line->EditorCell();
}

void TLayoutStrategyOneColumn::GenerateControls(TNodeHolder& nodeHolder, TBOBaseObject* boInstance, QWidget* layout)
{
    // Set before the loop because RegisterEditor copies it into each item. The boInstance used
    // below is the parameter, which hides the member of the same name.
    currentGroup = layout;
    TValidation validation;
    for (const TAreaItemPropertyMappingAccessor* property : nodeHolder.simpleEditors) {
        const QString caption = property->Name();
        try {
            QWidget* lineLayout = nullptr;
            QWidget* nameLayout = nullptr;
            QWidget* editorLayout = nullptr;
            GenerateLayoutLine(layout, lineLayout, nameLayout, editorLayout);
            // Relies on GenerateLayoutLine having made a TDetailLine; there is no check at run
            // time, so a different line type there would need a change here.
            auto* line = static_cast<TDetailLine*>(lineLayout);
            QLabel* captionText = TDetailLine::CreateCellText(nameLayout, caption);
            const int textWidth = TDetailLine::kNameWidth - 20;
            // Measures the caption wrapped to a width 20 pixels less than the name cell. The 10000
            // is merely ample height, so that a long caption is measured in full: one that wraps
            // onto three lines yields the height of three.
            const double captionHeight
                = captionText->fontMetrics()
                      .boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap | Qt::AlignLeft, caption)
                      .height();
            double editorHeight = 0;
            QWidget* editor = CreateEditor(property, boInstance, editorLayout, editorHeight);
            if (editor) {
                // Both heights go in, because either a wrapped caption or a tall editor, such as
                // the schedule editor, can decide the height of the line.
                line->SetLineHeight(DetailLineHeight(captionHeight, editorHeight));
                std::vector<TValidationResultObject> results;
                const bool valid = validation.IsValidProperty(boInstance, property, results, isForRecommendedItem);
                // Must follow the creation of the editor, as the marker and the cell are found
                // through its parents.
                SetLineStatus(editor, valid, property->IsReadOnly());
            } else {
                TDetailLine::CreateCellText(editorLayout, QStringLiteral("See Sidebar"));
                line->Arrange();
            }
        } catch (const std::exception& e) {
            // The log keeps the actual cause, while the exception thrown next names only the
            // property. It leaves the loop, so the properties after this one get no line.
            LogWarningFmt(QStringLiteral("Editor of %s not made: %s"), caption, qern::ExceptionMessage(e));
            throw qern::Exception(QStringLiteral("Error in GenerateControls: ") + caption);
        }
    }
}

// Sets up the marker once when the line is made: whether it shows, what it refers to and what a
// click does. SetValidationMarker later changes only whether it shows.
void TLayoutStrategyOneColumn::SetLineStatus(QWidget* editor, bool valid, bool readOnly)
{
    QWidget* cell = editor->parentWidget();
    QWidget* line = cell ? cell->parentWidget() : nullptr;
    if (TValidationMarker* marker = LineMarker(line)) {
        marker->setVisible(!valid);
        // DoClickValidator returns early without a property, so an editor that is not registered
        // has a marker that shows no message.
        if (TDetailViewBOEditorAdapterItem* item = boEditorAdapter->FindByEditor(editor))
            marker->property = item->boProperty;
        marker->editor = editor;
        marker->onClick = [this](TValidationMarker* sender) { DoClickValidator(sender); };
        // Lets the marker receive the click itself instead of passing it to the widget beneath.
        marker->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    // The tag tells an editor cell from other parents. One level further up is tried as well, for
    // an editor that sits inside another widget within its cell.
    const auto isEditorCell
        = [](QWidget* widget) { return widget && widget->property("Tag").toInt() == TEditorCell::kTag; };
    if (isEditorCell(cell))
        cell->setEnabled(!readOnly);
    else if (isEditorCell(line))
        line->setEnabled(!readOnly);
}

// Called for each item on each pass of UpdateGroupStatus, so it does no more than show or hide. A
// null editor is accepted.
void TLayoutStrategyOneColumn::SetValidationMarker(QWidget* editor, bool valid)
{
    QWidget* cell = editor ? editor->parentWidget() : nullptr;
    if (TValidationMarker* marker = LineMarker(cell ? cell->parentWidget() : nullptr))
        marker->setVisible(!valid);
}

// Validates again at the click instead of keeping the messages of the last check, so that the text
// fits the present value.
void TLayoutStrategyOneColumn::DoClickValidator(TValidationMarker* marker)
{
    if (!marker || !marker->property)
        return;
    // The line's own object: the view may have been re-pointed since it was made.
    TBOBaseObject* object = boInstance;
    if (TDetailViewBOEditorAdapterItem* item = boEditorAdapter->FindByEditor(marker->editor))
        object = item->boInstance;
    try {
        TValidation validation;
        std::vector<TValidationResultObject> results;
        validation.IsValidProperty(object, marker->property, results, isForRecommendedItem);
        // Only the first result is shown, and a value that has become valid in the meantime, with
        // no results, brings up no message.
        if (!results.empty())
            AppContext()->ShowMessage(results.front().MessageHeadline + QStringLiteral("\n") + QStringLiteral("\r")
                                      + results.front().MessageBody);
    } catch (const std::exception& e) {
        AppContext()->ShowMessage(qern::ExceptionMessage(e));
    }
}

void TLayoutStrategyOneColumn::AdjustGroupSize(QWidget* layout)
{
    if (auto* group = dynamic_cast<TQuendraExpander*>(layout)) {
        // The header part, kContentTop, plus the lines that are not hidden: two shown lines of 40
        // give kContentTop + 80. RestoreExpanded has to follow, since this sets the full height
        // whether the group is open or not.
        group->resize(group->width(), TQuendraExpander::kContentTop + ShownChildrenHeight(group->Content()));
        group->RestoreExpanded();
        return;
    }
    layout->resize(layout->width(), ShownChildrenHeight(layout));
}

void TLayoutStrategyOneColumn::ReorderGroupContent(QWidget* layout)
{
    auto* group = dynamic_cast<TQuendraExpander*>(layout);
    // GenerateLayoutLine puts a group's lines into its content, so that is what gets stacked.
    StackTopAligned(group ? group->Content() : layout);
}

// Works in three steps: validate the shown items and set their markers, run the change expressions
// on the objects behind them, and stack the groups again. It runs after each edit, so its work
// must not itself count as an edit.
void TLayoutStrategyOneColumn::UpdateGroupStatus()
{
    // The destructor leaves the adapter null, so a late call ends here.
    if (!boEditorAdapter)
        return;
    const auto& items = boEditorAdapter->GetItems();
    // The items per group, groups in the order first met.
    std::vector<QWidget*> groups;
    // A QHash has no dependable order, so the vector above remembers the order of the groups while
    // the hash collects their items.
    QHash<QWidget*, std::vector<TDetailViewBOEditorAdapterItem*>> byGroup;
    for (const auto& item : items) {
        QWidget* group = item->groupControl;
        if (!byGroup.contains(group))
            groups.push_back(group);
        byGroup[group].push_back(item.get());
    }
    TValidation validation;
    for (QWidget* group : groups) {
        int validCount = 0;
        int invalidCount = 0;
        for (TDetailViewBOEditorAdapterItem* item : byGroup.value(group)) {
            // Without an object or a property there is nothing to validate; such an item counts
            // neither way and its marker stays as it was.
            if (!item->boInstance || !item->boProperty)
                continue;
            std::vector<TValidationResultObject> results;
            const bool valid
                = validation.IsValidProperty(item->boInstance, item->boProperty, results, isForRecommendedItem);
            valid ? ++validCount : ++invalidCount;
            SetValidationMarker(item->editor, valid);
        }
        if (auto* expander = dynamic_cast<TQuendraExpander*>(group)) {
            // Both counts are 0 only if no item of the group could be validated, so the group has
            // no validation state to show.
            if (validCount == 0 && invalidCount == 0)
                expander->SetShowValidation(false);
            expander->SetShowListCount(false);
        }
    }

    // The program's change expressions, on the area items the lines show.
    std::vector<TIBF_AreaItem*> areaItems;
    // The lines of a view often share one object. The search keeps each area item once, so twelve
    // lines of the same item run its expressions once and not twelve times.
    for (const auto& item : items)
        if (auto* areaItem = dynamic_cast<TIBF_AreaItem*>(item->boInstance))
            if (std::find(areaItems.begin(), areaItems.end(), areaItem) == areaItems.end())
                areaItems.push_back(areaItem);
    for (TIBF_AreaItem* areaItem : areaItems) {
        TModifiedProperties modified;
        // Fills modified with the properties that the expressions have changed on this item; the
        // loop below reloads the editor of each one that the view shows.
        TExpressionEngine::HandleOnItemInfoPropertyChange(AppContext()->CurrentFile(), areaItem->Area(), areaItem,
                                                          modified);
        for (const qern::rtti::PropertyInfo* property : modified)
            if (TDetailViewBOEditorAdapterItem* item = boEditorAdapter->FindByProperty(property))
                UpdateEditorValue(item);
    }
    // Catches editors of values that changed along with those reloaded above. Without area items
    // no expression has run, so the step is skipped.
    if (!areaItems.empty())
        boEditorAdapter->UpdateChangedEditors();

    // Groups may have changed height: the view is stacked again.
    if (!items.empty())
        if (QWidget* group = items.front()->groupControl)
            StackTopAligned(group->parentWidget());
}
