/*
 * Builds the File Overview screen and passes its clicks to TControllerCaseData; the Show and Set
 * methods put ready-made texts and states on the widgets. The constructor creates and lays out the
 * widgets, then creates the controller, then wires the buttons, because the handlers capture the
 * controller's pointer. Two maps hold state beside the widgets: m_labelClicks gives a tile's label
 * the action of its button, and m_rows finds the widgets of a to-do row by the row's index.
 */
#include "screens/files/overview/CaseData.h"

#include "components/controls/ImageButtonStyles.h"
#include "components/controls/QuendraButton.h"
#include "components/headers/NavigationHeader.h"
#include "components/headers/ToolHeader.h"
#include "shell/window/ControllerPartToolHeader.h"
#include "shell/window/Sidebars.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr TAlphaColor kGreen = 0xFF287D25;
constexpr TAlphaColor kRed = 0xFFBF4343;

// Size goes into the font and colour into the style sheet, so either can be changed later without
// losing the other, as ShowTiles does for the proposals label. Plain text keeps client data from
// being read as markup.
QLabel* Label(QWidget* parent, int pixelSize, const QString& color, bool wrap = false)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    label->setWordWrap(wrap);
    return label;
}

// Used in two forms: without a caption it is the 56 x 56 button of a tile, with one it is the 110
// x 76 button of the client panel.
TQuendraImageButton* ImageButton(QWidget* parent, const QString& glyph, const QString& caption = QString())
{
    auto* button = new TQuendraImageButton(parent);
    StyleImageButtonLight(button);
    button->SetForegoundGlyph(glyph);
    button->setText(caption);
    // Each caption on one line; the address and program beside them wrap.
    button->setFixedSize(caption.isEmpty() ? QSize(56, 56) : QSize(110, 76));
    return button;
}

} // namespace

TCaseData::TCaseData(TScreenContext context, IFileScreenApplication& files, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CaseData"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#CaseData { background: white; }"));
    ToolHeader1 = new TToolHeader(this);
    NavigationHeader1 = new TNavigationHeader(this);
    // The right button has no use on this screen. The third title line is switched on because
    // ShowHeader puts the file's type and state there.
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(kGreen);
    NavigationHeader1->lblSubSubTitle->show();
    SideBarCaseData1 = new TSideBarCaseData(this);

    // The client panel.
    auto* client = new QWidget(this);
    // The name is what the style sheet selects by; without it the grey background and the borders
    // would also apply to the labels and buttons inside the panel.
    client->setObjectName(QStringLiteral("ClientPanel"));
    client->setAttribute(Qt::WA_StyledBackground);
    client->setStyleSheet(
        QStringLiteral("#ClientPanel { background: #EEEEEE; border-top: 1px solid #B3B3B3; border-bottom: 1px solid "
                       "#B3B3B3; }"));
    lblTitle = Label(client, 18, QStringLiteral("#4A4A4A"), true);
    // Not wrapped, unlike the title: ShowHeader joins the address lines with line breaks, and each
    // stays on its own line.
    lblDetails = Label(client, 14, QStringLiteral("#4A4A4A"));
    lblDetails->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* programCaption = Label(client, 14, QStringLiteral("#666666"));
    programCaption->setText(QStringLiteral("Program:"));
    lblProgram = Label(client, 14, QStringLiteral("#666666"), true);
    auto* allocationsCaption = Label(client, 14, QStringLiteral("#666666"));
    allocationsCaption->setText(QStringLiteral("Allocations:"));
    lblFundingSources = Label(client, 14, QStringLiteral("#666666"), true);
    btnDirections = ImageButton(client, QStringLiteral("I"), QStringLiteral("Directions"));
    btnCallClient = ImageButton(client, QStringLiteral("D"), QStringLiteral("Assessment Date"));
    btnClientInfo = ImageButton(client, QStringLiteral("k"), QStringLiteral("Client Info"));
    auto* address = new QVBoxLayout;
    address->addWidget(lblTitle);
    address->addWidget(lblDetails, 1);
    auto* program = new QVBoxLayout;
    program->addWidget(programCaption);
    program->addWidget(lblProgram);
    program->addWidget(allocationsCaption);
    program->addWidget(lblFundingSources);
    program->addStretch(1);
    auto* clientButtons = new QHBoxLayout;
    clientButtons->addWidget(btnDirections, 0, Qt::AlignTop);
    clientButtons->addWidget(btnCallClient, 0, Qt::AlignTop);
    clientButtons->addWidget(btnClientInfo, 0, Qt::AlignTop);
    auto* clientLayout = new QHBoxLayout(client);
    clientLayout->setContentsMargins(16, 10, 10, 10);
    // Address and program share the remaining width equally (3 to 3), while the buttons, without a
    // stretch, keep their fixed sizes.
    clientLayout->addLayout(address, 3);
    clientLayout->addLayout(program, 3);
    clientLayout->addLayout(clientButtons);

    // The tiles: items, schedules and building info left; proposals, notes and documents right.
    auto* tiles = new QGridLayout;
    tiles->setContentsMargins(10, 10, 10, 0);
    tiles->setSpacing(8);
    // Tile creates the button and the label and stores them in the two members passed to it, so
    // lblItems can be used only after this call.
    tiles->addWidget(Tile(btnInventory, lblItems, QStringLiteral("r"), true), 0, 0);
    lblItems->setObjectName(QStringLiteral("lblItems"));
    lblItems->setWordWrap(true);
    // The tile itself is kept as well, because ShowTiles hides it as a whole.
    layOperatingSchedules = Tile(btnOperatingSchedules, lblOperatingSchedules, QStringLiteral("D"), false);
    lblOperatingScheduleDefault = Label(layOperatingSchedules, 13, QStringLiteral("#666666"));
    // Reaches the tile's text column to put a second line under the caption. It counts on the
    // layout made by Tile: item 0 is the button, item 1 the vertical layout of texts. If that
    // order or type changes, this cast no longer fits.
    static_cast<QVBoxLayout*>(lblOperatingSchedules->parentWidget()->layout()->itemAt(1)->layout())
        ->addWidget(lblOperatingScheduleDefault);
    tiles->addWidget(layOperatingSchedules, 1, 0);
    tiles->addWidget(Tile(btnBuildingInfo, lblBuildingInfo, QStringLiteral("q"), false), 2, 0);
    tiles->addWidget(Tile(btnProposals, lblProposals, QStringLiteral("W"), true), 0, 1);
    tiles->addWidget(Tile(btnReadNotes, lblNotes, QStringLiteral("L"), false), 1, 1);
    tiles->addWidget(Tile(btnDocuments, lblDocuments, QStringLiteral("="), false), 2, 1);

    // The to-do panel.
    auto* toDoHeading = Label(this, 15, QStringLiteral("#4A4A4A"));
    toDoHeading->setText(QStringLiteral("To Do List"));
    btnAddToDoItem = new TQuendraButton(this);
    btnAddToDoItem->setText(QStringLiteral("New To Do Item"));
    btnAddToDoItem->SetBackgroundColor(kGreen);
    btnAddToDoItem->SetFontColor(kGreen);
    btnAddToDoItem->setFixedSize(150, 34);
    auto* toDoHeader = new QHBoxLayout;
    toDoHeader->setContentsMargins(16, 14, 10, 4);
    toDoHeader->addWidget(toDoHeading);
    toDoHeader->addStretch(1);
    toDoHeader->addWidget(btnAddToDoItem);
    // The pages are addressed by number: 0 is the list, 1 the editor. They get these numbers from
    // the order of the addWidget calls, and ShowToDoList and ShowToDoEditor depend on it.
    tcToDo = new QStackedWidget(this);
    sbToDoItems = new QScrollArea(tcToDo);
    // The row container follows the width of the scroll area, so long to-do texts wrap; the
    // horizontal scroll bar is turned off to match.
    sbToDoItems->setWidgetResizable(true);
    sbToDoItems->setFrameShape(QFrame::NoFrame);
    sbToDoItems->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tcToDo->addWidget(sbToDoItems);
    auto* editor = new QWidget(tcToDo);
    memToDo = new QPlainTextEdit(editor);
    btnAddToDo = new TQuendraButton(editor);
    btnAddToDo->setText(QStringLiteral("Save"));
    btnAddToDo->SetShowFill(true);
    btnAddToDo->SetBackgroundColor(kGreen);
    btnAddToDo->SetFontColor(0xFFFFFFFF);
    btnCancelToDo = new TQuendraButton(editor);
    btnCancelToDo->setText(QStringLiteral("Cancel"));
    btnCancelToDo->SetBackgroundColor(kRed);
    btnCancelToDo->SetFontColor(kRed);
    for (TQuendraButton* button : {btnAddToDo, btnCancelToDo})
        button->setFixedSize(110, 34);
    auto* editorButtons = new QHBoxLayout;
    editorButtons->addStretch(1);
    editorButtons->addWidget(btnCancelToDo);
    editorButtons->addWidget(btnAddToDo);
    auto* editorLayout = new QVBoxLayout(editor);
    editorLayout->setContentsMargins(16, 4, 10, 10);
    editorLayout->addWidget(memToDo, 1);
    editorLayout->addLayout(editorButtons);
    tcToDo->addWidget(editor);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(NavigationHeader1);
    content->addWidget(client);
    content->addLayout(tiles);
    content->addLayout(toDoHeader);
    // The to-do panel takes the height that the header, client panel and tiles leave.
    content->addWidget(tcToDo, 1);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addLayout(content, 1);
    body->addWidget(SideBarCaseData1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(ToolHeader1);
    page->addLayout(body, 1);

    // The side bar as the overview uses it.
    SideBarCaseData1->btnCreateProposal->hide();
    StyleImageButtonDark(SideBarCaseData1->btnMaterialList);
    SideBarCaseData1->btnMaterialList->SetForegoundGlyph(QStringLiteral("x"));
    SideBarCaseData1->btnOrphanChecklist->show();
    // The side bar's buttons are reused here under other captions, so their names mislead:
    // btnOrphanChecklist opens the drawings and btnCreateMeasure the exit checklist. Go by the
    // wiring below.
    SideBarCaseData1->btnOrphanChecklist->setText(QStringLiteral("Drawings"));
    SideBarCaseData1->btnOrphanChecklist->SetForegoundGlyph(QStringLiteral("B"));
    SideBarCaseData1->btnNotesAndMeasures->setText(QStringLiteral("Text Notes"));
    SideBarCaseData1->btnPhotoNotes->setText(QStringLiteral("Photo Notes"));
    SideBarCaseData1->btnCreateMeasure->setText(QStringLiteral("Exit Checklist"));
    SideBarCaseData1->btnCreateMeasure->SetForegoundGlyph(QStringLiteral("-"));

    // Comes after the widgets, since the controller receives this frame, and before the wiring,
    // which needs its pointer.
    m_controller = std::make_unique<TControllerCaseData>(*this, context, files);
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(ToolHeader1);
    TControllerCaseData* c = m_controller.get();
    // Makes a click handler that presents the given view; the target is copied into it, so the
    // handler stays valid after the constructor returns.
    auto present = [c](TViewEnum target) { return [c, target] { c->DoPresent(target); }; };
    // Connects a button and, when a label is given, stores the same action for it. A QLabel has no
    // clicked signal, so the label's mouse events are sent through eventFilter, which looks the
    // action up. Passing nullptr wires the button alone.
    auto wire = [this](QAbstractButton* button, QLabel* label, std::function<void()> action) {
        connect(button, &QAbstractButton::clicked, this, action);
        if (label) {
            label->installEventFilter(this);
            m_labelClicks[label] = action;
        }
    };
    wire(NavigationHeader1->btnLeft, nullptr, [c] { c->DoBackClick(); });
    wire(btnDirections, nullptr, [c] { c->DoDirectionsClick(); });
    wire(btnCallClient, nullptr, [c] { c->DoOpenPopup(TCaseDataPopup::AssessmentDate); });
    wire(btnClientInfo, nullptr, present(TViewEnum::ClientInfo));
    wire(btnInventory, lblItems, present(TViewEnum::ListViewDisplay));
    wire(btnOperatingSchedules, lblOperatingSchedules, present(TViewEnum::OperatingSchedules));
    wire(btnBuildingInfo, lblBuildingInfo, present(TViewEnum::BuildingInfo));
    wire(btnProposals, lblProposals, present(TViewEnum::EditProposalNew));
    wire(btnReadNotes, lblNotes, [c] { c->DoNotesClick(); });
    wire(btnDocuments, lblDocuments, present(TViewEnum::Attachments));
    wire(SideBarCaseData1->btnCaseComplete, nullptr, [c] { c->DoCaseCompleteClick(); });
    wire(SideBarCaseData1->btnNotesAndMeasures, nullptr, [c] { c->DoOpenPopup(TCaseDataPopup::TextNotes); });
    wire(SideBarCaseData1->btnPhotoNotes, nullptr, [c] { c->DoOpenPopup(TCaseDataPopup::PhotoNotes); });
    wire(SideBarCaseData1->btnOrphanChecklist, nullptr, present(TViewEnum::Drawings));
    wire(SideBarCaseData1->btnCreateMeasure, nullptr, [c] { c->DoOpenPopup(TCaseDataPopup::ExitChecklist); });
    wire(SideBarCaseData1->btnMaterialList, nullptr, [c] { c->DoOpenPopup(TCaseDataPopup::MaterialList); });
    wire(btnAddToDoItem, nullptr, [c] { c->DoNewToDoClick(); });
    wire(btnAddToDo, nullptr, [c] { c->DoSaveToDoClick(); });
    wire(btnCancelToDo, nullptr, [c] { c->DoCancelToDoClick(); });
}

TCaseData::~TCaseData() = default;

// Creates one tile and hands its button and label back through the reference parameters,
// overwriting what they held. The widgets belong to the tile and the tile to this frame, so the
// caller deletes nothing. The text column is a layout of its own to leave room for further lines
// under the caption.
QWidget* TCaseData::Tile(TQuendraImageButton*& button, QLabel*& label, const QString& glyph, bool yellow)
{
    auto* tile = new QWidget(this);
    tile->setObjectName(QStringLiteral("Tile"));
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setStyleSheet(yellow ? QStringLiteral("#Tile { background: #FFFABD; border: 1px solid #EDE8A1; }")
                               : QStringLiteral("#Tile { background: white; border: 1px solid #E3E3E3; }"));
    tile->setMinimumHeight(72);
    button = ImageButton(tile, glyph);
    label = Label(tile, 15, QStringLiteral("black"));
    label->setCursor(Qt::PointingHandCursor);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label);
    auto* layout = new QHBoxLayout(tile);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(button);
    layout->addLayout(texts, 1);
    return tile;
}

// Makes the tile labels act like their buttons. The action runs on the release of the mouse
// button, and returning true ends the handling of that event. Other events, and objects not in the
// map, go on to the base class.
bool TCaseData::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto found = m_labelClicks.find(watched);
        if (found != m_labelClicks.end()) {
            found->second();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCaseData::InitializeToolHeader() { cpToolHeader->Initialize(); }

// For a read-only file the completion button offers the way back instead, and the text notes
// button is disabled. The photo notes button is left as it is.
void TCaseData::ShowReadOnly(bool readOnly)
{
    TQuendraImageButton* button = SideBarCaseData1->btnCaseComplete;
    button->SetForegroundColor(0xFF000000);
    if (readOnly) {
        button->setText(QStringLiteral("Undo Mark File as Done"));
    } else {
        button->SetBackgroundGlyphColor(0xFFFFFFFF);
        button->setText(QStringLiteral("Mark File as Done"));
    }
    SideBarCaseData1->btnNotesAndMeasures->setEnabled(!readOnly);
}

void TCaseData::ShowSideBar(const TCaseDataSideBarVisibility& visible)
{
    // The button carrying the Exit Checklist caption, despite its name.
    SideBarCaseData1->btnCreateMeasure->setVisible(visible.exitChecklist);
    SideBarCaseData1->btnMaterialList->setVisible(visible.materialList);
}

void TCaseData::ShowHeader(const TCaseDataHeader& header)
{
    // The company is shown twice, in the client panel and in the navigation header, so both labels
    // have to be set together.
    lblTitle->setText(header.company);
    NavigationHeader1->lblTitle->setText(QStringLiteral("File Overview"));
    NavigationHeader1->lblSubTitle->setText(header.company);
    NavigationHeader1->lblSubSubTitle->setText(header.typeAndState);
    lblDetails->setText(header.details.join(QLatin1Char('\n')));
    lblProgram->setText(header.program);
    lblFundingSources->setText(header.fundingSources);
}

void TCaseData::ShowTiles(const TCaseDataTiles& tiles)
{
    // The figures may break after the slash: "Items (9007199254740991/" over
    // the total, whole at the window's narrowest.
    lblItems->setText(QString(tiles.items).replace(QLatin1Char('/'), QStringLiteral("/\u200B")));
    lblOperatingSchedules->setText(tiles.schedules.caption);
    lblOperatingScheduleDefault->setText(tiles.schedules.defaultLine);
    // Hides the button and both text lines at once. The notes tile beside it keeps its place,
    // since each tile has a fixed cell in the grid.
    layOperatingSchedules->setVisible(tiles.schedulesVisible);
    lblNotes->setText(tiles.notes);
    lblDocuments->setText(tiles.documents);
    lblBuildingInfo->setText(tiles.buildingInfo);
    lblProposals->setText(tiles.proposals.text);
    // Starts from the label's current font, but size, bold and italic are each set on every call,
    // so nothing remains from an earlier proposal state.
    QFont font = lblProposals->font();
    font.setPixelSize(tiles.proposals.fontSize);
    font.setBold(tiles.proposals.bold);
    font.setItalic(tiles.proposals.italic);
    lblProposals->setFont(font);
    lblProposals->setStyleSheet(QStringLiteral("color: %1;").arg(tiles.proposals.color.name()));
}

void TCaseData::ShowToDoRows(const std::vector<TToDoRow>& rows)
{
    // A fresh container each time: the old rows go with the old one.
    m_rows.clear();
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("ToDoRoot"));
    root->setStyleSheet(QStringLiteral("#ToDoRoot { background: white; }"));
    auto* list = new QVBoxLayout(root);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    // An empty list still gets a container, holding just the italic hint, so old rows never stay
    // on screen.
    if (rows.empty()) {
        auto* none = Label(root, 14, QStringLiteral("#666666"), true);
        QFont font = none->font();
        font.setItalic(true);
        none->setFont(font);
        none->setText(kNoToDoItems);
        none->setContentsMargins(16, 10, 10, 10);
        list->addWidget(none);
    }
    // The row handlers capture this pointer, so rows may be shown only once the controller has
    // been created.
    TControllerCaseData* c = m_controller.get();
    for (const TToDoRow& row : rows) {
        auto* line = new QWidget(root);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(8, 10, 10, 10);
        auto* check = new QCheckBox(line);
        // Set before the toggled signal is connected; the other way round, filling in a completed
        // row would call DoToDoChecked as if the user had ticked it.
        check->setChecked(row.completed);
        check->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 30px; height: 30px; }"));
        check->setFixedWidth(45);
        auto* text = Label(line, 14, QStringLiteral("black"), true);
        text->setText(row.text);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont font = text->font();
        font.setStrikeOut(row.completed);
        text->setFont(font);
        auto* edit = new TQuendraButton(line);
        edit->setText(QStringLiteral("Edit"));
        edit->SetShowBorder(false);
        edit->SetFontColor(kGreen);
        edit->setFixedWidth(50);
        edit->setEnabled(row.editEnabled);
        layout->addWidget(check, 0, Qt::AlignTop);
        layout->addWidget(text, 1);
        layout->addWidget(edit, 0, Qt::AlignTop);
        list->addWidget(line);
        // Copied because the handlers outlive the rows vector. It is the row's own index, not its
        // position: rows with the indexes 2 and 5 report 2 and 5, even though they stand first and
        // second.
        const int index = row.index;
        connect(check, &QCheckBox::toggled, this, [c, index](bool checked) { c->DoToDoChecked(index, checked); });
        connect(edit, &QAbstractButton::clicked, this, [c, index] { c->DoEditToDoClick(index); });
        // Keeps plain pointers to widgets owned by the container, valid until the next rebuild,
        // which is why the map is cleared at the start. Should two rows share an index, the later
        // one takes the entry.
        m_rows[index] = {text, edit};
    }
    // Takes the spare height, so a few rows stay at the top instead of spreading out.
    list->addStretch(1);
    // takeWidget hands the old container over to the caller, so it must be deleted here, and its
    // rows and their connections go with it. On the first call it returns null, which delete
    // accepts.
    delete sbToDoItems->takeWidget();
    sbToDoItems->setWidget(root);
}

// Changes one label in place. Unlike ShowToDoRows it deletes no widgets, so the row's check box
// survives and the list keeps its scroll position. An index without a row is ignored.
void TCaseData::SetToDoRowStruck(int index, bool struck)
{
    const auto found = m_rows.find(index);
    if (found == m_rows.end())
        return;
    QFont font = found->second.text->font();
    font.setStrikeOut(struck);
    found->second.text->setFont(font);
}

void TCaseData::ShowToDoEditor(const QString& text)
{
    memToDo->setPlainText(text);
    tcToDo->setCurrentIndex(1);
    // Comes after the page switch, because a widget on a hidden page cannot take the focus yet.
    memToDo->setFocus();
}

void TCaseData::ShowToDoList() { tcToDo->setCurrentIndex(0); }

QString TCaseData::ToDoEditorText() const { return memToDo->toPlainText(); }

// Affects the button that starts a new item; the Save button in the editor is a different one,
// btnAddToDo.
void TCaseData::SetAddToDoEnabled(bool enabled) { btnAddToDoItem->setEnabled(enabled); }
