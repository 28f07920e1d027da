/*
 * Builds a styled one-line field whose icons are actions drawn from the icon font. The clear
 * action empties the field, and the resulting textChanged signal both hides that action and
 * reaches whoever else listens, so clearing needs no notice of its own.
 */
#include "components/listview/SearchBox.h"

#include "components/controls/ComponentFonts.h"

#include <QAction>
#include <QGuiApplication>

namespace {

constexpr quint32 kIconGrey = 0xFF8E8E93;

QIcon GlyphIcon(const QString& glyph)
{
    // Drawn at the screen's pixel ratio to stay sharp; 1 is used when there is no application
    // object.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return QIcon(IconFontPixmap(glyph, kIconGrey, 22, ratio));
}

} // namespace

TQXSearchBox::TQXSearchBox(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("searchbox"));
    setPlaceholderText(QStringLiteral("Search"));
    setFixedHeight(kHeight);
    QFont font = this->font();
    font.setPixelSize(15);
    setFont(font);
    // A light band across the list, its magnifier and clear button inside it.
    setStyleSheet(QStringLiteral("QLineEdit#searchbox { background: #EFEFF4; border: none; "
                                 "border-bottom: 1px solid #C8C8CC; padding: 0 4px; }"));
    m_searchIcon = addAction(GlyphIcon(QStringLiteral("u")), QLineEdit::LeadingPosition);
    m_searchIcon->setObjectName(QStringLiteral("searchIcon"));
    m_clearButton = addAction(GlyphIcon(QStringLiteral("%")), QLineEdit::TrailingPosition);
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    m_clearButton->setToolTip(QStringLiteral("Clear"));
    // Hidden by hand at first, because textChanged does not fire for a field that starts out
    // empty.
    m_clearButton->setVisible(false);
    connect(m_clearButton, &QAction::triggered, this, &QLineEdit::clear);
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_clearButton->setVisible(!text.isEmpty()); });
}
