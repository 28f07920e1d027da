/*
 * Builds the popup's two-row form inside the content widget that TPopupFrame supplies, with labels
 * in column 0 and inputs in column 1. The constructor only creates and arranges the controls;
 * their values are read and set through the header's accessors.
 */
#include "screens/proposals/popups/SubViewFrmProposalIncentive.h"

#include "components/controls/QuendraNumberBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kFieldHeight = 40;

QLabel* FieldLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    // font() gives a copy, so the new size takes effect only when the font is set back.
    QFont font = label->font();
    font.setPixelSize(15);
    label->setFont(font);
    return label;
}

} // namespace

TSubViewFrmProposalIncentive::TSubViewFrmProposalIncentive(QWidget* parent)
    : TPopupFrame(parent, QStringLiteral("Additional Cost"))
{
    QWidget* content = Content();
    m_title = new QLineEdit(content);
    m_title->setObjectName(QStringLiteral("edtTitle"));
    m_title->setMinimumHeight(kFieldHeight);
    m_amount = new TQuendraNumberBox(content);
    m_amount->setObjectName(QStringLiteral("nbAmount"));
    m_amount->SetTypedRange(0, kMaxAmount);
    m_amount->SetTypedDecimals(2);
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_amount->setMinimumSize(180, kFieldHeight);

    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(30, 16, 30, 16);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    grid->addWidget(FieldLabel(content, QStringLiteral("Title")), 0, 0);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(FieldLabel(content, QStringLiteral("Amount")), 1, 0);
    grid->addWidget(m_amount, 1, 1, Qt::AlignLeft);
    // Empty row 2 takes the spare height, which keeps both fields together at the top.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
}
