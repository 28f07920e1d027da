#include "shell/window/SearchHeader.h"

#include "components/controls/QuendraButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TSearchHeader::TSearchHeader(QWidget* owner) : QWidget(owner)
{
    setFixedHeight(48);
    setObjectName(QStringLiteral("SearchHeader"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#SearchHeader { border-top: 1px solid #B3B3B3; border-bottom: 1px solid #B3B3B3; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 20, 10);
    lblCount = new QLabel(this);
    QFont countFont = lblCount->font();
    countFont.setPixelSize(15);
    countFont.setBold(true);
    lblCount->setFont(countFont);
    lblAdditionalCount = new QLabel(this);
    countFont.setBold(false);
    lblAdditionalCount->setFont(countFont);
    lblAdditionalCount->setStyleSheet(QStringLiteral("color: #287D25;"));
    edtSearch = new QLineEdit(this);
    edtSearch->setPlaceholderText(QStringLiteral("Search"));
    edtSearch->setFixedWidth(228);
    btnClear = new TQuendraButton(this);
    btnClear->setText(QStringLiteral("X"));
    btnClear->setFixedWidth(24);
    btnClear->hide();
    row->addWidget(lblCount);
    row->addWidget(lblAdditionalCount);
    row->addStretch(1);
    row->addWidget(edtSearch);
    row->addWidget(btnClear);
    connect(edtSearch, &QLineEdit::textChanged, this, [this] { edtSearchChange(); });
    connect(btnClear, &QAbstractButton::clicked, this, [this] { btnClearClick(); });
}

void TSearchHeader::edtSearchChange()
{
    btnClear->setVisible(!edtSearch->text().isEmpty());
    if (OnChange)
        OnChange(edtSearch);
}

void TSearchHeader::btnClearClick() { edtSearch->clear(); }

TSearchInfoHeader::TSearchInfoHeader(QWidget* owner) : QWidget(owner)
{
    setFixedHeight(32);
    auto* layout = new QHBoxLayout(this);
    lblText = new QLabel(this);
    lblText->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblText);
}

void TSearchInfoHeader::SetIsLargeHeight(bool value) { setFixedHeight(value ? 64 : 32); }
