/*
 * Builds the bar's buttons, the count badge and the stack of last-sync labels once, in the
 * constructor. After that SetBadge changes the badge, while the sync labels start empty and are
 * filled through the public members. Each label is a child of the bar, of the Sync button or of
 * the badge disc, so Qt frees it with its parent.
 */
#include "screens/files/home/SideBarHome.h"

#include "components/controls/ComponentFonts.h"
#include "components/controls/QuendraButton.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kButtonHeight = 90;
constexpr int kBadgeSize = 30;

// The caller still has to place the label in a layout. Plain text format keeps Qt from reading
// markup into a text set later.
QLabel* SyncLabel(QWidget* owner, const QString& text, bool bold)
{
    auto* label = new QLabel(text, owner);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    QFont font = label->font();
    font.setPixelSize(13);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}
} // namespace

TSideBarHome::TSideBarHome(QWidget* owner) : TSidebar(owner, 120)
{
    btnAccount = AddButton(QStringLiteral("Account"), QStringLiteral("a"), kButtonHeight, false);
    btnSync = AddButton(QStringLiteral("Sync"), QStringLiteral("s"), kButtonHeight, false);
    btnNewFile = AddButton(QStringLiteral("New File"), QStringLiteral("w"), kButtonHeight, false);
    // Creating files on the device is not offered from here.
    btnNewFile->SetForegoundGlyph(QStringLiteral("b"));
    btnNewFile->hide();

    // The badge: an orange disc from the icon font with the count on it, at
    // the top right of the Sync button.
    lblBadgeBackground = new QLabel(QStringLiteral("C"), btnSync);
    QFont glyphFont(kIconFontFamily);
    glyphFont.setPixelSize(kBadgeSize);
    lblBadgeBackground->setFont(glyphFont);
    lblBadgeBackground->setAlignment(Qt::AlignCenter);
    lblBadgeBackground->setStyleSheet(QStringLiteral("color: #F0962C; background: transparent;"));
    // The disc's left edge is at width() - 44, which leaves 14 pixels to the right of its 30. This
    // is worked out once, from the bar's width at construction.
    lblBadgeBackground->setGeometry(width() - kBadgeSize - 14, 4, kBadgeSize, kBadgeSize);
    // A child of the disc, so hiding or showing the disc takes the number with it.
    lblBadgeText = new QLabel(QStringLiteral("0"), lblBadgeBackground);
    lblBadgeText->setTextFormat(Qt::PlainText);
    lblBadgeText->setAlignment(Qt::AlignCenter);
    QFont countFont = lblBadgeText->font();
    countFont.setPixelSize(13);
    countFont.setBold(true);
    lblBadgeText->setFont(countFont);
    lblBadgeText->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lblBadgeText->setGeometry(0, 0, kBadgeSize, kBadgeSize);
    lblBadgeBackground->hide();

    Label1 = SyncLabel(this, QStringLiteral("Last Sync"), true);
    lblLastSyncDate = SyncLabel(this, QString(), false);
    lblLastSyncTime = SyncLabel(this, QString(), false);
    lblLastSyncNotStored = SyncLabel(this, QString(), false);
    lblLastSyncNotStored->setWordWrap(true);
    // While hidden it takes no room in the layout.
    lblLastSyncNotStored->hide();
    m_bottom->addWidget(Label1);
    m_bottom->addWidget(lblLastSyncDate);
    m_bottom->addWidget(lblLastSyncTime);
    m_bottom->addWidget(lblLastSyncNotStored);
    m_bottom->addSpacing(8);
}

void TSideBarHome::SetBadge(const QString& text, bool visible)
{
    lblBadgeText->setText(text);
    lblBadgeBackground->setVisible(visible);
}
