/*
 * Builds the side bars from one base column: a top group, a stretch, a bottom group and the logo
 * at the foot. The base constructor creates both groups before a derived constructor runs, so
 * derived bars only choose a width and call AddButton. Each call appends to its group, so the
 * order of the calls is the order on screen. What a button does is connected elsewhere, through
 * the public pointers.
 */
#include "shell/window/Sidebars.h"

#include "components/controls/ImageButtonStyles.h"
#include "components/controls/QuendraButton.h"
#include "model/QuendraMobileTypes.h"
#include "shell/window/QernLogo.h"

#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>

TQuendraLogoSmall::TQuendraLogoSmall(QWidget* owner) : QWidget(owner)
{
    setFixedSize(110, 62);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lblBuildNumber = new QLabel(GetBuildLabel(), this);
    lblBuildNumber->setFixedHeight(17);
    lblBuildNumber->setStyleSheet(QStringLiteral("color: #EBEBEB;"));
    glyphLogoSmall = new QLabel(this);
    glyphLogoSmall->setAlignment(Qt::AlignCenter);
    // The picture at the screen's density, so it stays sharp on high-density screens.
    glyphLogoSmall->setPixmap(
        QernLogoPixmap(QSize(98, 26), qGuiApp ? qGuiApp->devicePixelRatio() : 1.0, TQernLogoLayout::Inline, Qt::white));
    layout->addWidget(lblBuildNumber);
    // The build label is fixed at 17, so the picture's label gets the remaining height and centres
    // the 26-high logo in it.
    layout->addWidget(glyphLogoSmall, 1);
}

TSidebar::TSidebar(QWidget* owner, int width) : QWidget(owner)
{
    // In the main window's pages this is only a starting value: TViewMain's first show finds the
    // bars by class name and fixes them at 110, the logo's own width.
    setFixedWidth(width);
    setObjectName(QStringLiteral("rectBackground"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#rectBackground { background: #666666; border-left: 1px solid #4D4D4D; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_top = new QVBoxLayout;
    m_bottom = new QVBoxLayout;
    column->addLayout(m_top);
    // Takes the spare height, which keeps the bottom group and the logo at the foot.
    column->addStretch(1);
    column->addLayout(m_bottom);
    QuendraLogoSmall1 = new TQuendraLogoSmall(this);
    column->addWidget(QuendraLogoSmall1, 0, Qt::AlignHCenter);
}

// The bar is the button's parent and deletes it; the returned pointer is for connecting and must
// not be deleted by its holder. An empty glyph leaves the button's glyph as it was.
TQuendraImageButton* TSidebar::AddButton(const QString& caption, const QString& glyph, int height, bool atBottom)
{
    auto* button = new TQuendraImageButton(this);
    button->setText(caption);
    button->setFixedHeight(height);
    StyleImageButtonDark(button);
    if (!glyph.isEmpty())
        button->SetForegoundGlyph(glyph);
    (atBottom ? m_bottom : m_top)->addWidget(button);
    return button;
}

// The buttons take 430 at the top and 300 at the bottom, and the logo 62: the bar needs 792 plus
// the layout spacings in height.
TSideBarCaseData::TSideBarCaseData(QWidget* owner) : TSidebar(owner, 132)
{
    btnCaseComplete = AddButton(QStringLiteral("Case Complete"), QStringLiteral("o"), 100, false);
    btnCreateProposal = AddButton(QStringLiteral("Create Proposal"), QStringLiteral("c"), 100, false);
    btnCreateMeasure = AddButton(QStringLiteral("Measure Qualifications"), QStringLiteral("A"), 130, false);
    // On the dark bar like its neighbours: the image button's own grey fill
    // would leave its white caption unreadable.
    btnMaterialList = AddButton(QStringLiteral("Material List"), QStringLiteral("W"), 100, false);
    btnPhotoNotes = AddButton(QStringLiteral("Notes"), QStringLiteral("z"), 100, true);
    btnOrphanChecklist = AddButton(QStringLiteral("Orphan Checklist"), QStringLiteral("F"), 100, true);
    // Shares the caption "Notes" with btnPhotoNotes; only the glyph and the member tell them
    // apart, so do not look either up by text.
    btnNotesAndMeasures = AddButton(QStringLiteral("Notes"), QStringLiteral("L"), 100, true);
}

TSideBarAddRemove::TSideBarAddRemove(QWidget* owner) : TSidebar(owner, 120)
{
    btnAdd = AddButton(QStringLiteral("Add"), QStringLiteral("c"), 90, false);
    btnRemove = AddButton(QStringLiteral("Delete"), QStringLiteral("t"), 90, false);
    btnClone = AddButton(QStringLiteral("Clone"), QStringLiteral("W"), 90, false);
    btnNotesAndMeasures = AddButton(QStringLiteral("Notes & Measures"), QStringLiteral("L"), 100, true);
}
