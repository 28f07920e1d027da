/*
 * Builds the popup's widgets in one pass and stacks them in Content(): a combo box with a glyph
 * label, a scroll area, and a label beside a plain-text editor. Only the scroll area stretches, so
 * it takes the height the other two bands leave. No signals are connected and no data is loaded
 * here; the widgets stay reachable through the accessors for whoever fills them.
 */
#include "screens/inventory/itempopups/SubViewFrmRecommendedInfo.h"

#include "components/controls/ComponentFonts.h"
#include "screens/inventory/popups/PopupFormRows.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

TSubViewFrmRecommendedInfo::TSubViewFrmRecommendedInfo(QWidget* parent)
    : TPopupFrame(parent, QStringLiteral("Item Info"), TPopupButtons::Done)
{
    lblTitle()->setFixedHeight(kTitleHeight + 24); // the title holds two lines
    auto* layout = new QVBoxLayout(Content());
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(6);

    auto* groupBand = new QWidget(Content());
    auto* groupRow = new QHBoxLayout(groupBand);
    groupRow->setContentsMargins(0, 0, 0, 0);
    m_groups = new QComboBox(groupBand);
    m_groups->setObjectName(QStringLiteral("cbInventory"));
    SetTouchHeight({m_groups});
    m_searchIcon = new QLabel(QStringLiteral("u"), groupBand);
    m_searchIcon->setObjectName(QStringLiteral("lblSearchIcon"));
    QFont iconFont(kIconFontFamily);
    iconFont.setPixelSize(28);
    m_searchIcon->setFont(iconFont);
    groupRow->addWidget(m_groups, 1);
    groupRow->addWidget(m_searchIcon);
    layout->addWidget(groupBand);

    m_scroll = new QScrollArea(Content());
    m_scroll->setObjectName(QStringLiteral("VertScrollBox1"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The area resizes scrollContent to its viewport, so the content follows the popup's width;
    // with the horizontal bar off, anything wider would be out of reach.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* scrollContent = new QWidget;
    scrollContent->setObjectName(QStringLiteral("scrollContent"));
    // The id selector keeps the white on this one widget; a bare background rule would cascade to
    // the generated children.
    scrollContent->setStyleSheet(QStringLiteral("#scrollContent { background: white; }"));
    m_generated = new QWidget(scrollContent);
    m_generated->setObjectName(QStringLiteral("layoutGeneratedContent"));
    auto* column = new QVBoxLayout(scrollContent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_generated);
    // The stretch takes the spare height, so short content stays at the top.
    column->addStretch(1);
    m_scroll->setWidget(scrollContent);
    layout->addWidget(m_scroll, 1);

    auto* noteBand = new QWidget(Content());
    auto* noteRow = new QHBoxLayout(noteBand);
    noteRow->setContentsMargins(0, 0, 0, 0);
    m_noteLabel = new QLabel(QStringLiteral("Note"), noteBand);
    m_noteLabel->setObjectName(QStringLiteral("lblNote"));
    m_noteLabel->setFixedWidth(110);
    m_noteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_note = new QPlainTextEdit(noteBand);
    m_note->setObjectName(QStringLiteral("memNote"));
    m_note->setFixedHeight(80);
    noteRow->addWidget(m_noteLabel);
    noteRow->addWidget(m_note, 1);
    layout->addWidget(noteBand);
}

// Works on a copy of the text, turning each CR LF pair into one LF; a lone CR stays as it is.
void TSubViewFrmRecommendedInfo::SetTitle(const QString& text)
{
    // A label breaks lines at LF only.
    lblTitle()->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}
